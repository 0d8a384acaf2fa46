#pragma once

#include "model/uuid.h"

#include <QWidget>

#include <filesystem>
#include <optional>
#include <vector>

class QComboBox;
class QLabel;
class QMimeData;
class QPushButton;
class QStackedWidget;

namespace quillbox {
class Desk;
}

namespace quillbox::ui {

class Header;
class Overview;
class MissingCard;
class PacketCard;
class RecordsView;
class Summary;
class TaskPanel;

// The right-hand side of the window for the selected business: the header row
// (page title, year picker, entry buttons), the notice row while there is a
// banner, and the page itself. Local files dropped onto it start an import;
// one file dropped onto the card of an entry without a document becomes its
// document.
class BusinessArea final : public QWidget {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BusinessArea)
public:
    explicit BusinessArea(Desk& desk, QWidget* parent = nullptr);
    void refresh();

    // The local files of a drag, or nothing when it may not be dropped: no
    // business, a sheet open, the desk busy, or anything but regular files.
    std::vector<std::filesystem::path> droppable(const QMimeData* mime) const;
    // The record whose card in the documents list is under `at` (in this
    // widget's coordinates), or nothing.
    std::optional<Uuid> recordAt(const QPoint& at) const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refreshYears();

    Desk& desk_;
    Header* header_;
    QLabel* yearLabel_;
    QComboBox* years_;
    QPushButton* importBank_;
    QPushButton* newEntry_;
    QPushButton* addFiles_;
    QPushButton* exportPacket_ = nullptr;
    QWidget* notice_;
    QLabel* bannerText_;
    QStackedWidget* pages_;
    Overview* overview_;
    RecordsView* records_;
    TaskPanel* checklist_;
    Summary* taxSummary_;
    MissingCard* missing_;
    PacketCard* packet_;
    QWidget* overviewPage_;
    QWidget* tasksPage_;
    QWidget* taxPage_;
};

} // namespace quillbox::ui
