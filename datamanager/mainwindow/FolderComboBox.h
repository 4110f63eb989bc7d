#pragma once
// The data-folder lists of the data manager's windows. Data folders lie deep
// under the install folder and differ mostly in their last part (…/data/asx,
// …/data/usa), so a path too long for the box is shortened in its middle and
// the whole path is the box's tool tip.

#include <QComboBox>

namespace DataManagerInternal {

class FolderComboBox : public QComboBox {
public:
    explicit FolderComboBox(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace DataManagerInternal
