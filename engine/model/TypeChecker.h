#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace lumgen {
namespace model {

class Type;

/// Decides whether a value of the source type may feed an input of the destination type.
class TypeCheckerImpl {
public:
    virtual ~TypeCheckerImpl();
    virtual bool check(const std::shared_ptr<Type>& source, const std::shared_ptr<Type>& destination) const = 0;
};

/// The system's compatibility table: equal type names always fit; besides, a source name feeds
/// the destination names listed for it.
class VanViewTypeCheckerImpl : public TypeCheckerImpl {
public:
    VanViewTypeCheckerImpl();
    ~VanViewTypeCheckerImpl() override;
    bool check(const std::shared_ptr<Type>& source, const std::shared_ptr<Type>& destination) const override;

private:
    /// Source name to the destination names it feeds (one table shared by every checker).
    const std::map<std::string, std::vector<std::string>>& feeds_;
};

/// Owns at most one implementation; without one, only types with equal effective ids fit.
class TypeChecker {
public:
    TypeChecker();
    explicit TypeChecker(std::unique_ptr<TypeCheckerImpl> impl);
    ~TypeChecker();
    TypeChecker(const TypeChecker&) = delete;
    TypeChecker& operator=(const TypeChecker&) = delete;

    /// Replaces (and deletes) the current implementation.
    void setImpl(std::unique_ptr<TypeCheckerImpl> impl);
    bool check(const std::shared_ptr<Type>& source, const std::shared_ptr<Type>& destination) const;

private:
    std::unique_ptr<TypeCheckerImpl> impl_;
};

} // namespace model
} // namespace lumgen
