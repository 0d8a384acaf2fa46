#include "ui/records_view.h"

#include "desk/helpers.h"
#include "desk/rendered_text.h"
#include "desk/words.h"

#include "desk/desk.h"
#include "model/text.h"
#include "model/vocabulary.h"
#include "ui/action_list.h"
#include "ui/colours.h"
#include "ui/eliding_picker.h"
#include "ui/record_delegate.h"
#include "ui/record_filter.h"
#include "ui/record_model.h"
#include "ui/sheet_fields.h"
#include "ui/strings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QResizeEvent>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace quillbox::ui {

namespace {

// The list of entry cards. The viewport's resizes arrive here too: a card is
// as wide as the list and its title and note wrap, so a new width means new
// heights, and the list on its own lays out again only for a new height.
class RecordList final : public ActionList {
public:
    using ActionList::ActionList;

protected:
    void resizeEvent(QResizeEvent* event) override {
        ActionList::resizeEvent(event);
        if (event->size().width() != event->oldSize().width()) {
            scheduleDelayedItemsLayout();
        }
    }
};

// The words around the first place where `query` lies inside the document
// of `record`; empty when it lies nowhere in it.
QString matchedWords(const DocumentWords& words, const Record& record, const std::string& query) {
    if (query.empty() || record.filename.empty()) {
        return QString();
    }
    const DocumentWords::Text* text = words.find(record.hash);
    if (!text) {
        return QString();
    }
    const std::string needle = text::fold(query);
    const std::size_t hit = needle.empty() ? std::string::npos : text->folded.find(needle);
    if (hit == std::string::npos) {
        return QString();
    }
    // Folding keeps the length of most text; where it does, the shown text
    // has the words at the same place, else the folded words are shown.
    const std::string& source =
        text->shown.size() == text->folded.size() ? text->shown : text->folded;
    const auto boundary = [&](std::size_t at) {
        while (at > 0 && at < source.size() &&
               (static_cast<unsigned char>(source[at]) & 0xC0) == 0x80) {
            --at;
        }
        return at;
    };
    std::size_t from = hit > 40 ? boundary(hit - 40) : 0;
    if (from > 0) {
        const std::size_t space = source.find(' ', from);
        from = space != std::string::npos && space < hit ? space + 1 : from;
    }
    std::size_t to = std::min(source.size(), hit + needle.size() + 60);
    to = to < source.size() ? boundary(to) : to;
    if (to < source.size()) {
        const std::size_t space = source.rfind(' ', to);
        to = space != std::string::npos && space > hit + needle.size() ? space : to;
    }
    QString shown = qs(std::string_view(source).substr(from, to - from));
    if (from > 0) {
        shown.prepend(QStringLiteral("…"));
    }
    if (to < source.size()) {
        shown.append(QStringLiteral("…"));
    }
    return QStringLiteral("“%1”").arg(shown);
}

} // namespace

struct RecordsView::Parts {
    QLineEdit* search = nullptr;
    QComboBox* category = nullptr;
    QCheckBox* allYears = nullptr;
    QLabel* empty = nullptr;
    RecordList* list = nullptr;
    RecordModel* model = nullptr;
    RecordDelegate* delegate = nullptr;
    RecordIndex index;
    DocumentWords* words = nullptr;
    QTimer* wordsLater = nullptr; // gathers the refreshes of the reading
    std::string shownQuery;
    Uuid firm;
    // Set while refresh puts the desk's query into the field.
    bool settingQuery = false;
};

RecordsView::RecordsView(Desk& desk, QWidget* parent)
    : QWidget(parent)
    , desk_(desk)
    , parts_(std::make_unique<Parts>()) {
    Parts& p = *parts_;
    auto* stack = new QVBoxLayout(this);
    stack->setContentsMargins(0, 0, 0, 0);
    stack->setSpacing(12);

    auto* bar = new QHBoxLayout;
    p.search = new QLineEdit(this);
    p.search->setObjectName(QStringLiteral("search"));
    p.search->setPlaceholderText(
        QCoreApplication::translate("RecordsView", "Find a document, entry or note"));
    p.search->setAccessibleName(
        QCoreApplication::translate("RecordsView", "Find a document, entry or note"));
    p.search->setClearButtonEnabled(true);
    p.words =
        new DocumentWords(std::make_unique<RenderedText>(helperProgram("quillbox-render")), this);
    p.wordsLater = new QTimer(this);
    p.wordsLater->setSingleShot(true);
    p.wordsLater->setInterval(250);
    connect(p.wordsLater, &QTimer::timeout, this, [this] { refresh(); });
    connect(p.words, &DocumentWords::progressed, this, [this] {
        if (parts_->words->total() == 0) {
            parts_->wordsLater->stop();
            refresh();
        } else if (!parts_->wordsLater->isActive()) {
            parts_->wordsLater->start();
        }
    });
    bar->addWidget(p.search, 1);

    // The picker is named through a buddy label, which stays hidden.
    auto* categoryLabel = new QLabel(QCoreApplication::translate("RecordsView", "Category"), this);
    categoryLabel->setObjectName(QStringLiteral("categoryLabel"));
    p.category = new ElidingPicker(this);
    p.category->setObjectName(QStringLiteral("category"));
    // Wide enough for "All categories" in the user's language and font; a
    // longer category is elided.
    p.category->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    p.category->setMinimumContentsLength(std::max(12, int(said(allCategoriesShown).size()) + 1));
    categoryLabel->setBuddy(p.category);
    categoryLabel->hide();
    bar->addWidget(categoryLabel);
    bar->addWidget(p.category);

    p.allYears = new QCheckBox(QCoreApplication::translate("RecordsView", "All years"), this);
    p.allYears->setObjectName(QStringLiteral("allYears"));
    bar->addWidget(p.allYears);
    stack->addLayout(bar);

    p.empty = new QLabel(QCoreApplication::translate(
                             "RecordsView", "No entries here. Add a file or change the filters."),
                         this);
    p.empty->setObjectName(QStringLiteral("emptyRecords"));
    p.empty->setWordWrap(true);
    p.empty->setContentsMargins(0, 32, 0, 32);
    p.empty->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    makeSecondary(p.empty);
    stack->addWidget(p.empty);

    p.list = new RecordList(QStringLiteral("recordMenu"), this);
    p.list->setObjectName(QStringLiteral("records"));
    p.list->setAccessibleName(QCoreApplication::translate("RecordsView", "Entries"));
    p.model = new RecordModel(p.list);
    p.model->setMatch([this](const Record& record) {
        return matchedWords(*parts_->words, record, desk_.records().query);
    });
    p.delegate = new RecordDelegate(p.list);
    p.list->setModel(p.model);
    p.list->setItemDelegate(p.delegate);
    p.list->setFrameShape(QFrame::NoFrame);
    p.list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    p.list->verticalScrollBar()->setSingleStep(24);
    p.list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    p.list->setResizeMode(QListView::Adjust);
    // A long list is measured in batches between events, so the first look
    // at tens of thousands of cards never freezes the window (a batch of
    // cards with texts to lay out takes a few milliseconds); measured
    // heights are kept by the delegate.
    p.list->setLayoutMode(QListView::Batched);
    p.list->setBatchSize(250);
    p.list->setSelectionMode(QAbstractItemView::NoSelection);
    p.list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    p.list->setMouseTracking(true);
    p.list->viewport()->setAutoFillBackground(false);
    p.list->setAutoFillBackground(false);
    QPalette clear = p.list->palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    p.list->setPalette(clear);
    stack->addWidget(p.list, 1);

    connect(p.search, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (parts_->settingQuery) {
            return;
        }
        desk_.setQuery(str(text));
    });
    connect(p.category, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) {
            desk_.setCategory(
                index == 0 ? std::nullopt
                           : std::optional(fields::termAt<Category>(parts_->category, index)));
        }
    });
    connect(p.allYears, &QCheckBox::toggled, this, [this](bool on) { desk_.setAllYears(on); });
    // A card's action acts on the entry as the card shows it now.
    const auto act = [this](RecordAction action, const QModelIndex& index) {
        const Record* entry = parts_->model->record(index);
        if (!entry) {
            return;
        }
        parts_->list->later([this, action, copy = *entry] {
            switch (action) {
            case RecordAction::preview:
                desk_.openPreview(copy);
                break;
            case RecordAction::edit:
                desk_.editRecord(copy);
                break;
            case RecordAction::archive:
                // Undo takes an archiving back, so it acts at once.
                desk_.toggleArchive(copy);
                break;
            }
        });
    };
    // Return and the context menu offer the card's buttons.
    p.list->actions = [this, act](const QModelIndex& index) {
        std::vector<ActionList::Action> offered;
        const QPersistentModelIndex row(index);
        for (const auto& button : parts_->delegate->buttons(index)) {
            offered.push_back(
                {button.text, [act, action = button.action, row] { act(action, row); }});
        }
        return offered;
    };
    connect(p.delegate, &RecordDelegate::triggered, this, act);
    refresh();
}

DocumentWords& RecordsView::words() {
    return *parts_->words;
}

RecordsView::~RecordsView() = default;

void RecordsView::refresh() {
    Parts& p = *parts_;
    const QString query = qs(desk_.records().query);
    if (p.search->text() != query) {
        // Not a signal blocker: the field's clear button follows its own
        // textChanged, and must go when the search is cleared from here.
        p.settingQuery = true;
        const auto done = qScopeGuard([&p] { p.settingQuery = false; });
        p.search->setText(query);
    }

    // The choice of every category, the ten categories, and the stored filter when it is
    // none of them.
    const fields::Choice every{said(allCategoriesShown), QVariant()};
    std::vector<fields::Choice> items{every};
    for (const Category category : all<Category>()) {
        items.push_back(fields::choiceOf(CategoryTerm(category)));
    }
    const auto& cat = desk_.records().cat;
    fields::setChoices(p.category, items, cat ? fields::choiceOf(*cat) : every);
    if (p.allYears->isChecked() != desk_.records().allYears) {
        const QSignalBlocker block(p.allYears);
        p.allYears->setChecked(desk_.records().allYears);
    }

    // A change of the filter bar leaves every revision as it was, so the
    // refresh it causes only searches the held index again.
    const Firm* firm = desk_.current();
    if (!firm) {
        p.index.clear();
    } else if (p.index.update(firm->id, firm->records, desk_.revisions()) && desk_.state().lib) {
        // After start-up and after each import: the new documents' words.
        // After a change of this business, only its records new to the
        // index can be new documents; the reading needs of the business no
        // more than its id and those records.
        const RecordIndex::Fresh fresh = p.index.fresh();
        if (fresh.whole) {
            p.words->want(*desk_.state().lib, desk_.firms());
        } else if (fresh.from < fresh.to) {
            std::vector<Firm> part(1);
            part.front().id = firm->id;
            part.front().records.assign(firm->records.begin() + std::ptrdiff_t(fresh.from),
                                        firm->records.begin() + std::ptrdiff_t(fresh.to));
            p.words->want(*desk_.state().lib, part);
        }
    }
    p.index.updateWords(*p.words);
    const QString prompt =
        p.words->total() > 0
            ? QCoreApplication::translate("RecordsView", "Reading documents… %1 of %2")
                  .arg(p.words->done())
                  .arg(p.words->total())
            : QCoreApplication::translate("RecordsView", "Find a document, entry or note");
    if (p.search->placeholderText() != prompt) {
        p.search->setPlaceholderText(prompt);
    }
    RecordQuery filter;
    filter.archived = desk_.state().page == Page::trash;
    filter.allYears = desk_.records().allYears;
    filter.year = desk_.state().year;
    filter.cat = desk_.records().cat;
    filter.query = desk_.records().query;

    // A new business or page starts at the top; otherwise the list stays where
    // the user scrolled it.
    const Uuid shownFirm = firm ? firm->id : Uuid();
    const bool sameList = shownFirm == p.firm;
    p.firm = shownFirm;
    const int scroll = p.list->verticalScrollBar()->value();
    const int rowsBefore = p.model->rowCount();
    const bool replaced = p.model->set(p.index.listing(), p.index.refilter(filter));
    if (!replaced && p.shownQuery != desk_.records().query) {
        // The same rows, other matched words.
        p.list->viewport()->update();
    }
    p.shownQuery = desk_.records().query;
    if (replaced && sameList && rowsBefore > 0 && p.model->rowCount() > 0) {
        p.list->doItemsLayout();
        p.list->verticalScrollBar()->setValue(scroll);
    }
    const bool empty = p.model->rowCount() == 0;
    p.empty->setVisible(empty);
    p.list->setVisible(!empty);
}

} // namespace quillbox::ui
