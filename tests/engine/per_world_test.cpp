// A world's statics: each world starts from the declared first value, whatever its kind.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/per_world.hpp"
#include "engine/core/world.hpp"
#include "engine/core/world_config.hpp"
#include "test_support.hpp"

namespace fl::test {
namespace {

struct Table {
    explicit Table(int rows) : rows(rows) {}
    Table(Table&&) = default;
    Table(const Table&) = delete;
    int rows;
};

// A value that cannot be copied cannot be handed over as a first value to copy (it was
// dropped in silence): it is made for each world instead.
static_assert(!std::is_constructible_v<PerWorld<std::unique_ptr<int>>, std::unique_ptr<int>>);
static_assert(!std::is_constructible_v<PerWorld<Table>, Table>);
static_assert(std::is_constructible_v<PerWorld<std::string>, std::string>);

PerWorld<std::unique_ptr<int>> counter{madeBy, [] { return std::make_unique<int>(41); }};
PerWorld<Table> table{madeBy, [] { return Table(8); }};
PerWorld<std::string> title{std::string("Ferry")};
PerWorld<int> plain;

std::unique_ptr<World> worldOver(const TempDir& data) {
    WorldConfig cfg;
    cfg.contentDir = fixtures();
    cfg.dataDir = data.path;
    return std::make_unique<World>(std::move(cfg));
}

TEST(PerWorldValues, EveryWorldStartsFromTheDeclaredValueEvenWhenItCannotBeCopied) {
    TempDir da, db;
    auto a = worldOver(da);
    auto b = worldOver(db);
    ASSERT_NE(counter(*a), nullptr);
    EXPECT_EQ(*counter(*a), 41);
    EXPECT_EQ(table(*a).rows, 8);
    EXPECT_EQ(title(*a), "Ferry");
    EXPECT_EQ(plain(*a), 0);

    ++*counter(*a);
    table(*a).rows = 3;
    title(*a) += " Logic";
    EXPECT_EQ(*counter(*a), 42) << "the same value on every use";
    EXPECT_EQ(*counter(*b), 41) << "another world has its own";
    EXPECT_EQ(table(*b).rows, 8);
    EXPECT_EQ(title(*b), "Ferry");

    a = worldOver(da);  // a restart starts afresh
    EXPECT_EQ(*counter(*a), 41);
    EXPECT_EQ(table(*a).rows, 8);
}

}  // namespace
}  // namespace fl::test
