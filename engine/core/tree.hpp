#pragma once
#include <cstddef>
#include <type_traits>

#include "engine/core/object.hpp"

namespace fl {

// Visits `root` and everything below it in scene order, each parent before its children. A
// visitor that returns bool leaves an object's children out by returning false. Children are
// read by index as the walk goes, so a visitor may append children to what it visits.
template <class F>
void walkTree(Object& root, F&& visit) {
    if constexpr (std::is_same_v<std::invoke_result_t<F&, Object&>, bool>) {
        if (!visit(root)) return;
    } else {
        visit(root);
    }
    for (std::size_t i = 0; i < root.childCount(); ++i) walkTree(*root.child(i), visit);
}

// Children before their parent: the order in which a subtree is disabled and destroyed.
template <class F>
void walkTreeChildrenFirst(Object& root, F&& visit) {
    for (std::size_t i = 0; i < root.childCount(); ++i)
        walkTreeChildrenFirst(*root.child(i), visit);
    visit(root);
}

}  // namespace fl
