// The Tab keys as a user presses them on the widget that has the focus, and
// the name of the form control that has it: for the tests that drive real
// forms, those of the form layer and those of the module.
#pragma once

#include "vcl/Controls.h"

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace focus_keys {

/// Tab, or Shift+Tab when backward, on the focused widget; none is a failure.
inline void PressTab(bool backward) {
    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    if (backward)
        QTest::keyClick(focus, Qt::Key_Backtab, Qt::ShiftModifier);
    else
        QTest::keyClick(focus, Qt::Key_Tab);
}

/// The name of the control whose widget has the focus; empty when none has.
inline QString FocusedName() {
    vcl::TControl* control = vcl::TControl::FromWidget(QApplication::focusWidget());
    return control ? control->Name() : QString();
}

} // namespace focus_keys
