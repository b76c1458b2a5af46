/*
 * Collects, per variable kind, one history buffer and one property buffer per variable name,
 * merging whatever arrives for a name already present. The first buffer added for a name is copied
 * into a new one, so later merges never change the caller's buffer. Lookups give an empty pointer
 * for unknown or null names. The named add and get forms only fix the kind.
 */
#include <plugin/gui/HistoryBundle.h>

namespace plugin {
namespace gui {

namespace {

// Returns the mapped shared_ptr, or an empty one when the name is null or absent.
template <class Map>
typename Map::mapped_type find(const Map& map, const char* name) {
    if (!name)
        return nullptr;
    const auto it = map.find(std::string_view(name));
    return it == map.end() ? nullptr : it->second;
}

} // namespace

HistoryBundle::HistoryBundle() = default;

// Move construction is move assignment onto a default-constructed bundle.
HistoryBundle::HistoryBundle(HistoryBundle&& other) noexcept { *this = std::move(other); }

// Self-assignment does nothing. The source's maps are cleared after the move, so it is left empty
// rather than in an unspecified moved-from state.
HistoryBundle& HistoryBundle::operator=(HistoryBundle&& other) noexcept {
    if (this != &other) {
        for (int i = 0; i < kinds; ++i) {
            histories_[i] = std::move(other.histories_[i]);
            properties_[i] = std::move(other.properties_[i]);
            other.histories_[i].clear();
            other.properties_[i].clear();
        }
    }
    return *this;
}
HistoryBundle::~HistoryBundle() = default;

void HistoryBundle::clear() {
    for (int i = 0; i < kinds; ++i) {
        histories_[i].clear();
        properties_[i].clear();
    }
}

// Null names, null buffers and empty buffers are ignored, so an empty buffer never creates an
// entry. A new name gets a copy of the history. For an existing name, the stored buffer is first
// resized when the incoming maximum size is larger, then appended to. Example: a slot with maximum
// 10 receiving a history with maximum 20 is resized to 20 before the append.
void HistoryBundle::addHistory(VariableKind kind, const char* name,
                               const std::shared_ptr<VariableHistoryBuffer>& history) {
    if (!name || !history || history->empty())
        return;
    // operator[] creates an empty slot for a new name, which the next line tests.
    auto& slot = histories_[index(kind)][name];
    if (!slot) {
        slot = std::make_shared<VariableHistoryBuffer>(*history);
        return;
    }
    if (history->maxSize() > slot->maxSize())
        slot->resize(history->maxSize());
    slot->append(*history);
}

// Same rules as addHistory, except that an existing entry is merged. Through
// PropertyBuffer::merge, later values replace earlier ones of the same property name.
void HistoryBundle::addPropertyHistory(VariableKind kind, const char* name,
                                       const std::shared_ptr<PropertyBuffer>& properties) {
    if (!name || !properties || properties->empty())
        return;
    auto& slot = properties_[index(kind)][name];
    if (!slot)
        slot = std::make_shared<PropertyBuffer>(*properties);
    else
        slot->merge(*properties);
}

std::shared_ptr<VariableHistoryBuffer> HistoryBundle::getHistory(VariableKind kind, const char* name) const {
    return find(histories_[index(kind)], name);
}

std::shared_ptr<PropertyBuffer> HistoryBundle::getPropertyHistory(VariableKind kind, const char* name) const {
    return find(properties_[index(kind)], name);
}

// Only shrinks: a name not in the bundle, or a history already no longer than depth, is left
// alone. Property buffers are not touched.
void HistoryBundle::limitHistory(VariableKind kind, const std::string& name, std::size_t depth) {
    auto& map = histories_[index(kind)];
    const auto it = map.find(name);
    if (it != map.end() && it->second->size() > depth)
        it->second->resize(depth);
}

// True only when every kind has neither histories nor properties.
bool HistoryBundle::empty() const {
    for (int i = 0; i < kinds; ++i)
        if (!histories_[i].empty() || !properties_[i].empty())
            return false;
    return true;
}

// The named forms.

void HistoryBundle::addInputHistory(const char* name, const std::shared_ptr<VariableHistoryBuffer>& history) {
    addHistory(VariableKind::Input, name, history);
}
void HistoryBundle::addOutputHistory(const char* name, const std::shared_ptr<VariableHistoryBuffer>& history) {
    addHistory(VariableKind::Output, name, history);
}
void HistoryBundle::addStateVariableHistory(const char* name,
                                            const std::shared_ptr<VariableHistoryBuffer>& history) {
    addHistory(VariableKind::StateVariable, name, history);
}
void HistoryBundle::addConfigVariableHistory(const char* name,
                                             const std::shared_ptr<VariableHistoryBuffer>& history) {
    addHistory(VariableKind::ConfigVariable, name, history);
}

void HistoryBundle::addInputPropertyHistory(const char* name, const std::shared_ptr<PropertyBuffer>& properties) {
    addPropertyHistory(VariableKind::Input, name, properties);
}
void HistoryBundle::addOutputPropertyHistory(const char* name, const std::shared_ptr<PropertyBuffer>& properties) {
    addPropertyHistory(VariableKind::Output, name, properties);
}
void HistoryBundle::addStateVariablePropertyHistory(const char* name,
                                                    const std::shared_ptr<PropertyBuffer>& properties) {
    addPropertyHistory(VariableKind::StateVariable, name, properties);
}
void HistoryBundle::addConfigVariablePropertyHistory(const char* name,
                                                     const std::shared_ptr<PropertyBuffer>& properties) {
    addPropertyHistory(VariableKind::ConfigVariable, name, properties);
}

std::shared_ptr<VariableHistoryBuffer> HistoryBundle::getInputHistory(const char* name) const {
    return getHistory(VariableKind::Input, name);
}
std::shared_ptr<VariableHistoryBuffer> HistoryBundle::getOutputHistory(const char* name) const {
    return getHistory(VariableKind::Output, name);
}
std::shared_ptr<VariableHistoryBuffer> HistoryBundle::getStateVariableHistory(const char* name) const {
    return getHistory(VariableKind::StateVariable, name);
}
std::shared_ptr<VariableHistoryBuffer> HistoryBundle::getConfigVariableHistory(const char* name) const {
    return getHistory(VariableKind::ConfigVariable, name);
}

std::shared_ptr<PropertyBuffer> HistoryBundle::getInputPropertyHistory(const char* name) const {
    return getPropertyHistory(VariableKind::Input, name);
}
std::shared_ptr<PropertyBuffer> HistoryBundle::getOutputPropertyHistory(const char* name) const {
    return getPropertyHistory(VariableKind::Output, name);
}
std::shared_ptr<PropertyBuffer> HistoryBundle::getStateVariablePropertyHistory(const char* name) const {
    return getPropertyHistory(VariableKind::StateVariable, name);
}
std::shared_ptr<PropertyBuffer> HistoryBundle::getConfigVariablePropertyHistory(const char* name) const {
    return getPropertyHistory(VariableKind::ConfigVariable, name);
}

UnitHistoryBundle::~UnitHistoryBundle() = default;
DeviceHistoryBundle::~DeviceHistoryBundle() = default;

} // namespace gui
} // namespace plugin
