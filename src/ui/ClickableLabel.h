#pragma once
// A transparent label: a caption over whatever lies below it, reporting left-button presses.

#include <QLabel>

namespace lunvex {

class ClickableLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickableLabel(QWidget* parent = nullptr);

signals:
    void pressed();

protected:
    void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace lunvex
