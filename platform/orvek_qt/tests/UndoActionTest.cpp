// The undo and redo actions: they name the command they would undo or redo, act on the stack when
// triggered, and leave enabling to their owner after they are made.

#include "Application.h"

#include <orvek/qt/UndoAction.h>
#include <orvek/qt/translation/Manager.h>

#include <gtest/gtest.h>

#include <QUndoCommand>
#include <QUndoStack>

using orvek::qt::UndoAction;

namespace {

class Counter : public QUndoCommand {
public:
    Counter(int& value, const QString& text) : QUndoCommand(text), value_(value) {}
    void redo() override { ++value_; }
    void undo() override { --value_; }

private:
    int& value_;
};

class UndoActionTest : public ::testing::Test {
protected:
    void SetUp() override { orvek_qt_test::application(); }
};

TEST_F(UndoActionTest, TheActionsNameTheCommandAndActOnTheStack) {
    QUndoStack stack;
    int value = 0;
    QAction* undo = UndoAction::createUndoAction(&stack, &stack);
    QAction* redo = UndoAction::createRedoAction(&stack, &stack);
    EXPECT_EQ(undo->parent(), &stack);
    EXPECT_EQ(undo->text(), "&Undo");
    EXPECT_EQ(redo->text(), "&Redo");
    EXPECT_FALSE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());

    stack.push(new Counter(value, "Add unit"));
    EXPECT_EQ(value, 1);
    EXPECT_EQ(undo->text(), "&Undo Add unit");

    // Enabling is the owner's: the stack does not switch the action on.
    EXPECT_FALSE(undo->isEnabled());
    undo->trigger();
    EXPECT_EQ(value, 1) << "a disabled action does nothing";

    undo->setEnabled(true);
    undo->trigger();
    EXPECT_EQ(value, 0);
    EXPECT_EQ(redo->text(), "&Redo Add unit");
    EXPECT_EQ(undo->text(), "&Undo");
    EXPECT_TRUE(undo->isEnabled()) << "nor off";

    redo->setEnabled(true);
    redo->trigger();
    EXPECT_EQ(value, 1);
}

TEST_F(UndoActionTest, AnActionMadeOverAStackThatCanUndoStartsEnabled) {
    QUndoStack stack;
    int value = 0;
    stack.push(new Counter(value, "Move"));
    QAction* undo = UndoAction::createUndoAction(&stack, nullptr);
    QAction* redo = UndoAction::createRedoAction(&stack, nullptr);
    EXPECT_TRUE(undo->isEnabled());
    EXPECT_FALSE(redo->isEnabled());
    delete undo;
    delete redo;
}

} // namespace
