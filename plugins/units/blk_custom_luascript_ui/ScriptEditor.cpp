/*
 * Splits a stored script at its first separator into two code panes stacked in a vertical
 * splitter. Save joins them back and emits scriptEdited for the dialog to store. Save is disabled
 * after a load or a save and re-enabled by a text change, unless a pane holds the separator,
 * because a pasted separator would move the split on the next load.
 */
#include "ScriptEditor.h"

#include "LabeledCodeEdit.h"
#include "LuaDialog.h"

#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

namespace luascriptui {

namespace {
const QString separator = QStringLiteral("__SEPARATOR__");
}

ScriptEditor::ScriptEditor(Lua& dialog, QWidget* parent)
    : QWidget(parent), dialog_(dialog), savePb_(new QPushButton(this)), splitter_(new QSplitter(Qt::Vertical, this)),
      global_(new LabeledCodeEdit(splitter_)), step_(new LabeledCodeEdit(splitter_)) {
    savePb_->setObjectName(QStringLiteral("save"));
    global_->setObjectName(QStringLiteral("globalPart"));
    step_->setObjectName(QStringLiteral("stepFunction"));
    splitter_->addWidget(global_);
    splitter_->addWidget(step_);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter_, 1);
    layout->addWidget(savePb_, 0, Qt::AlignLeft);
    savePb_->setEnabled(false);

    connect(savePb_, &QPushButton::clicked, this, &ScriptEditor::on_savePb_clicked);
    connect(global_, &LabeledCodeEdit::textChanged, this, &ScriptEditor::on_textChanged);
    connect(step_, &LabeledCodeEdit::textChanged, this, &ScriptEditor::on_textChanged);
}

ScriptEditor::~ScriptEditor() = default;

void ScriptEditor::setScript(const QString& script) {
    const int at = script.indexOf(separator);
    if (at >= 0) {
        global_->setText(script.left(at));
        // Keeps what follows the first separator. For "x = 1\n__SEPARATOR__out1 = in1 + x", at is
        // 6, and 33 − 13 − 6 = 14 characters remain: "out1 = in1 + x".
        step_->setText(script.right(script.length() - separator.length() - at));
    } else {
        global_->setText(QString());
        step_->setText(QString());
    }
    savePb_->setEnabled(false);
}

void ScriptEditor::translate() {
    savePb_->setText(dialog_.trans(QStringLiteral("Save")));
    global_->setLabel(dialog_.trans(QStringLiteral("Global variables")));
    step_->setLabel(dialog_.trans(QStringLiteral("Step function")));
}

void ScriptEditor::on_savePb_clicked() {
    emit scriptEdited(global_->text() + separator + step_->text());
    savePb_->setEnabled(false);
}

void ScriptEditor::on_textChanged() {
    savePb_->setEnabled(!global_->text().contains(separator) && !step_->text().contains(separator));
}

} // namespace luascriptui
