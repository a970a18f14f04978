#pragma once

#include <QDialogButtonBox>
#include <QPushButton>

namespace qfo {

// A button with the caption in the role's place of the box, which the desktop's button order decides;
// objectName gives it the name tests and the code look it up by.
inline QPushButton* AddDialogButton(QDialogButtonBox& box, const QString& caption,
                                    QDialogButtonBox::ButtonRole role, const char* objectName) {
    QPushButton* button = box.addButton(caption, role);
    button->setObjectName(objectName);
    return button;
}

} // namespace qfo
