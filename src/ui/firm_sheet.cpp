/*
 * Edits the name, structure and location of a business on the common SheetDialog frame. Input goes
 * from the fields to the desk through its setters, and refresh() writes the desk's values back
 * into the fields. The desk therefore holds the draft, and the confirm button saves it without
 * collecting anything from the widgets.
 */
#include "ui/firm_sheet.h"

#include "desk/desk.h"
#include "ui/sheet_dialog.h"
#include "ui/sheet_fields.h"
#include "ui/sheet_widgets.h"
#include "ui/strings.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <optional>

namespace quillbox::ui {

namespace {

class FirmSheet final : public SheetDialog {
public:
    FirmSheet(Desk& desk, QWidget* window)
        : SheetDialog(desk, window, 510, true, QCoreApplication::translate("FirmSheet", "Cancel"),
                      QCoreApplication::translate("FirmSheet", "Save")) {
        setObjectName(QStringLiteral("firmSheet"));
        name_ = lineEdit(QStringLiteral("firmName"), this);
        // The box is created without entries; its terms are dealt with by setTerms() in refresh().
        structure_ = new QComboBox(this);
        structure_->setObjectName(QStringLiteral("structure"));
        location_ = lineEdit(QStringLiteral("location"), this);
        form->addRow(label(QCoreApplication::translate("FirmSheet", "Business name"), name_, this),
                     name_);
        form->addRow(label(QCoreApplication::translate("FirmSheet", "Structure"), structure_, this),
                     structure_);
        form->addRow(label(QCoreApplication::translate("FirmSheet", "City and state (optional)"),
                           location_, this),
                     location_);
        fields::bindLine(name_, [this](const std::string& text) { desk_.setFirmName(text); });
        fields::bindLine(location_,
                         [this](const std::string& text) { desk_.setFirmLocation(text); });
        // Qt sends this signal for changes made by code as well as by the user, so the handler is
        // not a sign that someone picked an entry.
        connect(structure_, &QComboBox::currentIndexChanged, this, [this](int index) {
            // The index is -1 when the box has no current entry. There is no term to read then,
            // and the desk keeps the structure it has.
            if (index >= 0) {
                desk_.setFirmStructure(fields::termAt<Structure>(structure_, index));
            }
        });
        connect(confirm(), &QPushButton::clicked, this, [this] { desk_.save(); });
        // Lists the fields in the same order as the form's rows; a new row needs its place here
        // too.
        ordered({name_, structure_, location_});
    }

    void refresh() override {
        // The editing flag changes the title only. The fields below are filled from the same draft
        // for a new business and an existing one.
        titled(desk_.state().editing ? QCoreApplication::translate("FirmSheet", "Edit business")
                                     : QCoreApplication::translate("FirmSheet", "Add a business"),
               QCoreApplication::translate("FirmSheet",
                                           "Use a name you’ll recognize. No tax ID needed."));
        fields::setLine(name_, desk_.exchange().firm.name);
        fields::setTerms(structure_, desk_.exchange().firm.structure);
        fields::setLine(location_, desk_.exchange().firm.location);
    }

private:
    QLineEdit* name_;
    QComboBox* structure_;
    QLineEdit* location_;
};

} // namespace

SheetDialog* firmSheet(Desk& desk, QWidget* window) {
    return new FirmSheet(desk, window);
}

} // namespace quillbox::ui
