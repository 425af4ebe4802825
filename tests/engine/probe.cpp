#include "probe.hpp"

#include "engine/data/registry.hpp"

namespace fl::test {

std::vector<std::string>& journal() {
    static std::vector<std::string> j;
    return j;
}

FL_REGISTER(Probe, "", [](auto& t) {
    t.field("label", &Probe::label);
    t.field("counter", &Probe::counter);
    t.field("other", &Probe::other);
    t.op("Bump", &Probe::Bump);
    t.op("Add", &Probe::Add);
});
// This program is linked from its own files, so the test types can register as it starts.
static const bool registered = (flRegister_Probe(), true);

}  // namespace fl::test
