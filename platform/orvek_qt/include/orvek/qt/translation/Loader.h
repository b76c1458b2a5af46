#pragma once

#include <QString>

#include <memory>

namespace orvek {
namespace qt {
namespace translation {

class Container;

/// Reads a translation catalogue from an XML file into a Container.
///
/// The catalogue is the element "tr:translations" (the prefix is the translation manager's
/// `elementPrefix`): the file's document element itself (a catalogue file of its own, such as
/// global.xml), or the first child element of that name of the document element (the translation
/// part of a unit.xml or of a device-type file, which the engine's readers skip). Its content:
///
///     <tr:translations>
///       <tr:message>                                   texts without context
///         <tr:source>Lua script</tr:source>
///         <tr:translation tr:lang="de">Lua-Skript</tr:translation>
///       </tr:message>
///       <tr:context tr:name="wirebench::Actions">      texts of one class of the user interface
///         <tr:message>...</tr:message>
///       </tr:context>
///     </tr:translations>
///
/// Names are matched as written, prefix included; namespace declarations are not needed. Texts are
/// taken exactly as written (no trimming). A file without a catalogue loads as an empty catalogue.
class Loader {
public:
    Loader();
    ~Loader();

    /// Reads the file. On success `container` holds its catalogue (a new one per call) and true is
    /// returned. On failure (the file cannot be opened, is not well-formed XML, or the catalogue
    /// holds an element it does not know, a message without source or a translation without
    /// language) `currentError` tells why, with the path and, where known, line and column, and
    /// `container` is empty.
    bool load(const QString& path);

    /// Why the last load failed; empty after a successful one.
    QString currentError() const { return error_; }
    /// The catalogue of the last successful load; empty before and after a failed one.
    std::shared_ptr<Container> container() const { return container_; }

private:
    QString error_;
    std::shared_ptr<Container> container_;
};

} // namespace translation
} // namespace qt
} // namespace orvek
