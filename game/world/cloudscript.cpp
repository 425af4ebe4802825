/*
 * On a collision, places the cloud at this object's own position, whatever hit it.
 */
#include "game/world/cloudscript.hpp"

#include "engine/data/registry.hpp"

void cloudscript::onCollisionEnter2D(fl::Object&) {
    if (cloud) cloud->setPosition(object().position());
    logLine("hogaya");
}

FL_REGISTER(cloudscript, "", [](auto& t) { t.field("cloud", &cloudscript::cloud); });
