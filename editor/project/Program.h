#pragma once

#include <engine/model/Observer.h>

#include <lumutil/SharedForThisEnabled.h>

#include <QMetaType>
#include <QObject>

#include <memory>

namespace lumgen {
namespace model {
class Program;
} // namespace model
} // namespace lumgen

namespace wirebench {
namespace project {

class Project;

/// The common base of the editor models of a project's programs: the diagram model of a data-flow
/// program and the chart model of the sequence chart. It holds the engine program it mirrors and the
/// project it belongs to (a back link); each model observes its engine program itself.
///
/// Made by the models' create factories and held by shared pointers (ProgramPtr); a QObject without
/// parent.
class Program : public QObject, public util::SharedForThisEnabled<Program>, public lumgen::observer::Observer {
    Q_OBJECT

public:
    ~Program() override;
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::shared_ptr<lumgen::model::Program>& program() const { return program_; }
    Project* project() const { return project_; }

protected:
    Program(const std::shared_ptr<lumgen::model::Program>& program, Project* project);

private:
    std::shared_ptr<lumgen::model::Program> program_;
    Project* project_;
};

using ProgramPtr = std::shared_ptr<Program>;

} // namespace project
} // namespace wirebench

Q_DECLARE_METATYPE(wirebench::project::ProgramPtr)
