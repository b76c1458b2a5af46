/*
 * Decides whether a value of one type may feed an input of another. A name table, built once per
 * process, backs the table-driven implementation. The owning checker forwards to whatever
 * implementation it holds; without one, it accepts only types with equal effective ids.
 */
#include <engine/model/TypeChecker.h>

#include <engine/model/Type.h>

#include <algorithm>

namespace lumgen {
namespace model {

TypeCheckerImpl::~TypeCheckerImpl() = default;

namespace {

/// The table, made once: every unit keeps a type list of its own, each with a checker.
const std::map<std::string, std::vector<std::string>>& feedsTable() {
    // Rows are source XML ids and entries the destinations they feed, and the relation is not
    // symmetric: "floatvector" feeds "intvector" and the scalars, "intvector" feeds only
    // "floatvector", and "pose" and "path" feed only each other.
    static const std::map<std::string, std::vector<std::string>> feeds = {
        {"floatvector", {"intvector", "float", "float32", "bool", "int", "int32", "uint", "uint32"}},
        {"intvector", {"floatvector"}},
        {"float", {"bool", "int", "int32", "uint", "uint32", "floatvector"}},
        {"float32", {"bool", "int", "int32", "uint", "uint32", "floatvector"}},
        {"bool", {"float", "float32", "int", "int32", "uint", "uint32", "floatvector"}},
        {"int", {"bool", "float", "float32", "floatvector", "int32", "uint", "uint32"}},
        {"int32", {"bool", "float", "float32", "floatvector", "int", "uint", "uint32"}},
        {"uint", {"bool", "float", "float32", "floatvector", "int", "int32", "uint32"}},
        {"uint32", {"bool", "float", "float32", "floatvector", "int", "int32", "uint"}},
        {"pose", {"path"}},
        {"path", {"pose"}}};
    return feeds;
}

} // namespace

VanViewTypeCheckerImpl::VanViewTypeCheckerImpl() : feeds_(feedsTable()) {}

VanViewTypeCheckerImpl::~VanViewTypeCheckerImpl() = default;

bool VanViewTypeCheckerImpl::check(const std::shared_ptr<Type>& source,
                                   const std::shared_ptr<Type>& destination) const {
    // A missing type on either side fits nothing, not even another missing type.
    if (!source || !destination)
        return false;
    const std::string from = source->getXmlId(false).toStdString();
    const std::string to = destination->getXmlId(false).toStdString();
    if (from == to)
        return true;
    // Example: "float" to "int" finds the "float" row with "int" in it, so true; "intvector" to
    // "float" finds a row without "float", so false; a source name with no row fits only itself.
    const auto row = feeds_.find(from);
    return row != feeds_.end() && std::find(row->second.begin(), row->second.end(), to) != row->second.end();
}

TypeChecker::TypeChecker() = default;

TypeChecker::TypeChecker(std::unique_ptr<TypeCheckerImpl> impl) : impl_(std::move(impl)) {}

TypeChecker::~TypeChecker() = default;

void TypeChecker::setImpl(std::unique_ptr<TypeCheckerImpl> impl) { impl_ = std::move(impl); }

bool TypeChecker::check(const std::shared_ptr<Type>& source, const std::shared_ptr<Type>& destination) const {
    if (impl_)
        return impl_->check(source, destination);
    // The fallback compares effective type ids, whereas the table implementation compares XML ids.
    return source && destination && source->getId(false) == destination->getId(false);
}

} // namespace model
} // namespace lumgen
