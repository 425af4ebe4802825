#include "probe.hpp"

#include "engine/data/registry.hpp"

namespace fl::test {

std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

FL_REGISTER_AS(Probe, "Probe", "", [](auto& t) {
    t.field("label", &Probe::label);
    t.field("counter", &Probe::counter);
    t.field("other", &Probe::other);
    t.op("Bump", &Probe::Bump);
    t.op("Add", &Probe::Add);
});

}  // namespace fl::test
