#pragma once

// One scenario card of the training centre: the picture with its shade, category badge, review toggle and star,
// name and description, then the four figure chips and the open button. It shows what it is given; the picture
// comes decoded from the centre's cache and is only drawn here.

#include "training_centre/training_centre_figures.h"

#include <QImage>
#include <QWidget>

#include <functional>

class QPushButton;
class QToolButton;

namespace velkor {

class TrainingScenarioCard : public QWidget {
    Q_OBJECT

public:
    struct Contents {
        QImage picture; // already decoded; a null picture leaves the dark card fill
        QString name;
        QString description;
        QString category;
        CentreCardFigures figures;
        bool reviewed = false;
        bool selected = false;
    };

    TrainingScenarioCard(Contents contents, std::function<void()> onToggleReview, std::function<void()> onOpen,
                         QWidget *parent = nullptr);

    const Contents &contents() const { return m_contents; }
    // Shows new contents in this card: its buttons, and the focus on them, stay.
    void setContents(Contents contents);
    QToolButton *reviewToggle() const { return m_toggle; }
    QPushButton *openButton() const { return m_open; }

    static constexpr int lowerPartHeight = 100;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void showReviewed();

    Contents m_contents;
    QToolButton *m_toggle;
    QPushButton *m_open;
};

} // namespace velkor
