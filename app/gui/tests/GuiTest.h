#pragma once

// What the GUI program's tests share: answers to message boxes, dialogs and file questions in place of
// a user, and a main window made on settings of its own.

#include "BoxRecorder.h"
#include "SystemFixture.h"

#include <app/gui/MainWindow.h>

#include <editor/project/Manager.h>
#include <editor/project/Project.h>
#include <editor/views/View.h>

#include <orvek/qt/FileDialog.h>
#include <orvek/qt/FileHistory.h>
#include <orvek/qt/Menu.h>
#include <orvek/qt/MessageBox.h>

#include <QDialog>
#include <QSettings>

#include <deque>
#include <functional>
#include <memory>

namespace gui_test {

using editor_test::BoxRecorder;

/// Answers the file questions with the queued names (empty: cancelled), recording caption and start.
struct FileAnswers {
    FileAnswers() {
        previous = orvek::qt::setFileNameRunner([this](orvek::qt::FileQuestion, QWidget*, const QString& caption,
                                                       const QString& directory, const QString& filter) {
            captions.append(caption);
            starts.append(directory);
            filters.append(filter);
            if (names.empty())
                return QString();
            const QString name = names.front();
            names.pop_front();
            return name;
        });
    }
    ~FileAnswers() { orvek::qt::setFileNameRunner(previous); }
    std::deque<QString> names;
    QStringList captions;
    QStringList starts;
    QStringList filters;
    orvek::qt::FileNameRunner previous;
};

/// Answers the modal dialogs with the queued results, then every further one with `result` (each after `fill`,
/// when given), recording their classes.
struct DialogAnswers {
    explicit DialogAnswers(int result = QDialog::Accepted) : result(result) {
        previous = orvek::qt::setDialogRunner([this](QDialog& dialog) {
            shown.append(QString::fromLatin1(dialog.metaObject()->className()));
            if (fill)
                fill(dialog);
            if (results.empty())
                return this->result;
            const int answer = results.front();
            results.pop_front();
            return answer;
        });
    }
    ~DialogAnswers() { orvek::qt::setDialogRunner(previous); }
    std::deque<int> results;
    int result;
    std::function<void(QDialog&)> fill;
    QStringList shown;
    orvek::qt::DialogRunner previous;
};

/// A main window on empty settings; every project goes at the end.
class WindowFixture : public editor_test::SystemFixture {
protected:
    void SetUp() override {
        QSettings settings;
        for (const char* key : {"MainWindow", "recentFiles", "Export", "importLoadDirectory"})
            settings.remove(key);
        settings.setValue("loadDirectory", folder.path());
        settings.setValue("forming", "VantroView");
        orvek::qt::FileHistory::singleton().reload();
        window = std::make_unique<vanview::MainWindow>();
    }
    void TearDown() override {
        window.reset();
        editor_test::SystemFixture::TearDown();
    }

    static wirebench::project::Project* active() { return manager().activeProject(); }

    editor_test::TempFolder folder;
    std::unique_ptr<vanview::MainWindow> window;
};

} // namespace gui_test
