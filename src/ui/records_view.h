#pragma once

#include <QWidget>

#include <memory>

namespace quillbox {
class Desk;
class DocumentWords;
} // namespace quillbox

namespace quillbox::ui {

// The documents and archive list of the selected business: the filter bar
// (search, category, "All years"), the empty text, and a model/view list of
// painted entry cards with Preview, Edit, Archive and Restore.
class RecordsView final : public QWidget {
    Q_OBJECT
public:
    explicit RecordsView(Desk& desk, QWidget* parent = nullptr);
    ~RecordsView() override;
    // Re-reads the desk; keeps focus and scroll position.
    void refresh();
    // The words read from the stored documents, which the search also finds.
    DocumentWords& words();

private:
    struct Parts;
    Desk& desk_;
    std::unique_ptr<Parts> parts_;
};

} // namespace quillbox::ui
