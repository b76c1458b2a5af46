#pragma once

#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

class QAction;
class QUrl;
class QWidget;

namespace wirebench {

/// Opens a help page with the desktop's viewer; false when no viewer took it. Every help page of the
/// editor opens through here.
bool showHtmlHelp(const QUrl& page);
/// Opens a help file of the editor in one of two modes: by context, the page of the context id in the
/// help-context map (relative to the folder of `helpFile`, see HelpSystem); otherwise, or when the
/// context has no page there, `helpFile` itself, the contents page. The context id counts only by
/// context. The caller has made sure that the file exists. The desktop's viewer opens a window of its
/// own, so the owner window is not used. False when no viewer took the page.
bool showHtmlHelp(QWidget* owner, const QString& helpFile, bool byContext, int contextId);
/// What showHtmlHelp does; the default is QDesktopServices::openUrl.
using HelpOpener = std::function<bool(const QUrl& page)>;
/// Replaces what showHtmlHelp does (an empty opener restores the default) and gives the previous one;
/// tests see which page would open.
HelpOpener setHelpOpener(HelpOpener opener);

/// The editor's context help. The help ids of dialogs, diagram items and devices map to context
/// numbers through the help-context map "helpcontext.xml" in the folder of the setting "helpdir",
/// read once when the help system is made:
///
///     <helpcontexts>
///       <topic id="global_variables">
///         <main value="1000" page="global_variables.html"/>
///         <sub name="dialog" value="1001" page="global_variables.html#dialog"/>
///       </topic>
///     </helpcontexts>
///
/// "main" maps the id, "sub" the id, "/" and the name, to the context (numbers above 0; others are left
/// out; a later entry replaces an earlier one). The help pages are HTML files in the folder of the
/// language the user interface shows now (the translation manager's current language) below the help
/// folder ("helpdir"/language/), whose contents page is "index.html"; "page" names the page of a context
/// relative to that folder (the contents page when it names none). A page opens with the desktop's viewer
/// (showHtmlHelp); when no viewer takes it, a message box says so and names the page's file.
///
/// Callers ask helpAction for the one help action with their help id: it is enabled only when the id
/// (or, for "type|variant/..." ids, the id without "|variant") is known, and triggering it opens the
/// page of that context. The contents action of wirebench::Actions opens the contents page.
///
/// Threads: GUI thread only.
class HelpSystem : public QObject {
    Q_OBJECT

public:
    /// The one instance between init and done.
    static HelpSystem* _impl;

    /// Makes the instance (the version has no effect).
    static void init(int version);
    /// Deletes the instance.
    static void done();
    /// The instance; init must have run.
    static HelpSystem& singleton();

    /// Looks the id up (see the class comment), makes the result the current context, enables the help
    /// action exactly when a context was found and returns the action.
    QAction* helpAction(QString helpId);
    /// Makes the context of the id (exactly, 0 when unknown) current and shows its page; an unknown id
    /// shows the contents page.
    void showHelp(const QString& helpId);
    /// Records the main window (the viewer opens without an owner all the same).
    void setMainWindow(QWidget* window);

    /// The context that the help action opens (0: none).
    int currentContext() const { return currentContext_; }
    /// The help-context map: help id to context number.
    const QMap<QString, int>& helpMap() const { return helpMap_; }
    /// The page of a context in the folder, with the anchor the map gives; empty when the map names no
    /// page for the context or the page's file does not exist.
    QUrl pageOfContext(int context, const QString& folder) const;
    /// The folder of the help pages in the language the user interface shows now (English where that language
    /// has none), and its contents page.
    static QString pageFolder();
    static QString contentsPage();

public slots:
    /// Shows the page of the current context.
    void on_helpAction_triggered();
    /// Shows the contents page.
    void on_showHelpContents_triggered();
    /// Sets the help action's text again.
    void translate();

private:
    HelpSystem();
    ~HelpSystem() override;

    /// Reads the help-context map; a missing or malformed file leaves it empty, unreported.
    void load();
    /// Shows the page of a context (0: the contents); a missing contents page, and a page that no viewer took,
    /// are reported in a message box.
    void showHelp(int context);

    QMap<QString, int> helpMap_;
    /// Context number to the page (relative to the page folder, optionally with "#anchor").
    QMap<int, QString> pages_;
    int currentContext_ = 0;
    QAction* helpAction_;
    QPointer<QWidget> mainWindow_;
};

} // namespace wirebench
