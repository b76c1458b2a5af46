#pragma once

#include <QString>
#include <QWidget>

class QPushButton;
class QSplitter;

namespace luascriptui {

class LabeledCodeEdit;
class Lua;

/// The script page of the Lua script dialog: the global part above the body of the step function, each in a
/// highlighted pane, and "Save". Save joins the two parts with the separator "__SEPARATOR__" and announces the
/// script; it is enabled after an edit, unless a pane holds the separator itself.
class ScriptEditor : public QWidget {
    Q_OBJECT

public:
    ScriptEditor(Lua& dialog, QWidget* parent);
    ~ScriptEditor() override;

    /// Shows the parts of a whole script (both empty when it holds no separator) and disables Save.
    void setScript(const QString& script);
    /// Sets the page's texts in the current language.
    void translate();

    LabeledCodeEdit* globalPart() const { return global_; }
    LabeledCodeEdit* stepFunction() const { return step_; }
    QPushButton* saveButton() const { return savePb_; }

signals:
    /// The user saved the script (global part, separator, body).
    void scriptEdited(const QString& script);

private slots:
    void on_savePb_clicked();
    void on_textChanged();

private:
    Lua& dialog_;
    QPushButton* savePb_;
    QSplitter* splitter_;
    LabeledCodeEdit* global_;
    LabeledCodeEdit* step_;
};

} // namespace luascriptui
