#pragma once

// Project documents that tests of the editor and of the robot task pages open: the generic device, the device
// instances a test chooses, one empty subprogram "Step1" and the chart that runs it; and the engine's part of a
// project as its writer writes it.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <string>

namespace lumgen {
namespace model {
class Project;
} // namespace model
} // namespace lumgen

namespace editor_test {

/// A robot device instance of a project document with its address ("host" or "host:port").
QString robotDevice(const QString& name, const QString& address);
/// A device instance of the type with the name and no configuration values.
QString device(const QString& type, const QString& name);
/// A project document with the generic device, the given device instances and one empty subprogram.
QByteArray projectDocument(const QStringList& instances);
/// The engine's part of the project as the engine's project writer writes it.
std::string projectXml(lumgen::model::Project& project);

} // namespace editor_test
