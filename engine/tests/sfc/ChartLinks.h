#pragma once

// Linking the items of a sequence chart in tests: sequences, the root sequence and branches.

#include <engine/sfc/Model.h>
#include <engine/sfc/SFCItem.h>

#include <initializer_list>
#include <memory>

namespace lumgen {
namespace test {

struct ChartLinks {
    /// Links the items behind each other after the first, which must be in the chart already.
    static void chain(std::initializer_list<sfc::SFCItem::Ptr> items) {
        sfc::SFCItem::Ptr previous;
        for (const auto& item : items) {
            if (previous)
                previous->insertAfter(item);
            previous = item;
        }
    }
    /// Makes the items the chart's root sequence.
    static void root(sfc::Model& chart, std::initializer_list<sfc::SFCItem::Ptr> items) {
        chart.setRootItem(*items.begin());
        chain(items);
    }
    /// Appends a branch holding the items.
    static void branch(const std::shared_ptr<sfc::SFCComplex>& owner, std::initializer_list<sfc::SFCItem::Ptr> items) {
        owner->appendBranch(*items.begin());
        chain(items);
    }
};

} // namespace test
} // namespace lumgen
