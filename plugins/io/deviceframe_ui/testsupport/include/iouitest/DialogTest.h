#pragma once

// What the tests of the input/output dialogs (devices and file units) share beside uitest (the application, modules
// by name, children by name, screenshots):
//
//     auto& module = iouitest::expectServesDevice("dev_iomatemini_ui", "Iomate Mini", typeId);
//     plugtest::FakeDeviceHost host;
//     host.translations = iouitest::germanCatalogue("vanview2/devices/IomateMini.xml");
//     auto dialog = host.loadWidget(module, typeId, "dialog");
//     host.postMessage(static_cast<plugin::plugin::DataRole>(1000), Variant());
//     EXPECT_EQ(iouitest::logEntries(*dialog), QStringList{"Io Mate Mini nicht gefunden"});

#include <uitest/UiTest.h>

#include <orvek/qt/FileDialog.h>
#include <orvek/qt/log/Log.h>
#include <orvek/qt/log/View.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace iouitest {

/// Checks the device module's description (vendor "Orvek GmbH", the plug-in name, "not specified") and that it
/// serves exactly the dialog of the type id (probed, nothing built); gives the module (throws when it cannot be
/// loaded).
inline plugin::gui::Interface& expectServesDevice(const char* library, const char* pluginName, const char* typeId) {
    plugin::gui::Interface& module = uitest::plugin(library);
    EXPECT_EQ(module.getPluginInfo().getVendor(), "Orvek GmbH");
    EXPECT_EQ(module.getPluginInfo().getName(), pluginName);
    EXPECT_EQ(module.getPluginInfo().getDescription(), "not specified");
    plugtest::FakeDeviceHost host;
    EXPECT_TRUE(host.serves(module, typeId, "dialog"));
    EXPECT_FALSE(host.serves(module, typeId, "toolbar"));
    EXPECT_FALSE(host.serves(module, typeId, "Dialog"));
    EXPECT_FALSE(host.serves(module, (std::string(typeId) + " ").c_str(), "dialog")) << "ids compare whole";
    EXPECT_FALSE(host.serves(module, "Orvek GmbH Local Camera", "dialog"));
    plugtest::FakeUnitHost unitHost;
    EXPECT_FALSE(unitHost.serves(module, typeId, "dialog")) << "no unit widgets";
    EXPECT_TRUE(host.calls().empty()) << "a probe builds nothing";
    return module;
}

/// The entries of the dialog's log (its child view "logView"), after the posted ones have arrived; one per line.
inline QStringList logEntries(const QWidget& dialog) {
    QCoreApplication::sendPostedEvents();
    const auto* view = uitest::child<orvek::qt::log::View>(dialog, "logView");
    if (!view || !view->log())
        return {};
    const QString entries = view->log()->entries();
    return entries.isEmpty() ? QStringList() : entries.split('\n');
}

/// The German translations of the tr:translations catalogue in the type file (a path below the source tree, which
/// CTest names in VANVIEW_SOURCE_DIR), by source text, as the editor hands them to a type's widgets. A failure of
/// the test when the file cannot be read.
inline std::map<QString, QString> germanCatalogue(const char* typeFile) {
    std::map<QString, QString> catalogue;
    QFile file(QDir(qEnvironmentVariable("VANVIEW_SOURCE_DIR")).filePath(QString::fromUtf8(typeFile)));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read " << file.fileName().toStdString();
        return catalogue;
    }
    QXmlStreamReader xml(&file);
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.qualifiedName() == QLatin1String("tr:source"))
            source = xml.readElementText();
        else if (xml.qualifiedName() == QLatin1String("tr:translation") &&
                 xml.attributes().value(QLatin1String("tr:lang")) == QLatin1String("de"))
            catalogue[source] = xml.readElementText();
    }
    EXPECT_FALSE(xml.hasError()) << typeFile << ": " << xml.errorString().toStdString();
    return catalogue;
}

/// The texts of the combo box's items, in order.
inline QStringList itemTexts(const QComboBox& box) {
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i);
    return texts;
}

/// For its lifetime, answers every question for a file or folder name (orvek::qt::getOpenFileName and the others)
/// with `answer` (empty: the user cancels) and keeps what was asked.
class FileQuestions {
public:
    struct Asked {
        orvek::qt::FileQuestion question;
        QString caption;
        QString directory;
    };

    FileQuestions() {
        orvek::qt::setFileNameRunner([this](orvek::qt::FileQuestion question, QWidget*, const QString& caption,
                                            const QString& directory, const QString&) {
            asked.push_back({question, caption, directory});
            return answer;
        });
    }
    ~FileQuestions() { orvek::qt::setFileNameRunner({}); }
    FileQuestions(const FileQuestions&) = delete;
    FileQuestions& operator=(const FileQuestions&) = delete;

    QString answer;
    std::vector<Asked> asked;
};

} // namespace iouitest
