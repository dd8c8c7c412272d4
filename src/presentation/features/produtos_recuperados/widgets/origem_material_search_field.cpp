/*
 * Turns typed text into a list of materials and keeps one of them as the choice. Text changes
 * reach the model's search(), which waits on a timer and then runs the lookup as a coroutine; its
 * rows come back through a model reset. A chosen row goes through the model's choose() into its
 * last choice, which the field then reads to set its id and tell the owner. The model's generation
 * number ties a lookup to the time before or after a clearing, and its searching flag, together
 * with the chosen id, decides which sign stands at the end of the line.
 */
#include "presentation/features/produtos_recuperados/widgets/origem_material_search_field.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core_ui/theme/app_colors.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "infrastructure/sales/sales_local_data_source_materials.h"
#include "presentation/features/produtos_recuperados/state/origem_material_search_rules.h"
#include "presentation/widgets/input/typeahead_field.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"

#include <QAction>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <chrono>
#include <utility>

using namespace std::chrono_literals;

namespace qv {

namespace {

using OrigemTexts = OrigemMaterialSearchTexts;
using OrigemRules = OrigemMaterialSearchRules;

// The client and the text are taken by value because a coroutine keeps its parameters in its own
// frame; references could dangle while the request is awaited. An exception is not caught here:
// runLookup() turns it into an empty list.
QCoro::Task<QList<MaterialItem>> lookupServiceMaterials(SalesLocalDataSource client, QString query) {
    SalesLocalDataSource::FetchMaterialsOptions options;
    options.limit = OrigemRules::kLookupLimit;
    options.search = query;
    co_return co_await client.fetchMaterials(std::move(options));
}

}  // namespace

OrigemMaterialOptionsModel::OrigemMaterialOptionsModel(Lookup lookup, QObject *parent)
    : TypeaheadOptionsModel(parent), m_lookup(std::move(lookup)), m_timer(new ClockTimer(this)) {
    m_timer->setSingleShot(true);
    m_timer->setInterval(OrigemRules::kDebounce);
    // The text and the generation are read when the timer fires, not when a key is pressed, so a
    // burst of typing asks once, for its last text.
    connect(m_timer, &ClockTimer::timeout, this, [this] { spawn(runLookup(m_pendingQuery, m_generation)); });
}

// The timer is a child object and is deleted only after this body, so it is stopped here before
// the model's members go.
OrigemMaterialOptionsModel::~OrigemMaterialOptionsModel() { m_timer->stop(); }

int OrigemMaterialOptionsModel::rowCount(const QModelIndex &parent) const {
    // A flat list: rows have no children, so a valid parent has none to count.
    return parent.isValid() ? 0 : static_cast<int>(m_results.size());
}

QVariant OrigemMaterialOptionsModel::data(const QModelIndex &index, int role) const {
    // The list can be replaced by a shorter one, so a row is checked against the present size
    // before it is read.
    if (!index.isValid() || index.row() >= m_results.size()) {
        return {};
    }
    const MaterialItem &material = m_results.at(index.row());
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) {
        return material.name;
    }
    if (role == kSubtitleRole) {
        return origemMaterialCodeLine(material);
    }
    return {};
}

Qt::ItemFlags OrigemMaterialOptionsModel::flags(const QModelIndex &index) const {
    if (!index.isValid() || index.row() >= m_results.size()) {
        return Qt::NoItemFlags;
    }
    // A press on a row without a usable id does nothing.
    if (!origemMaterialChoosableId(m_results.at(index.row()))) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void OrigemMaterialOptionsModel::search(const QString &query) {
    // Only notes the text and starts the wait. The model counts as searching from now on, so the
    // ring shows during the rest period as well as during the request, and the old rows stay until
    // an answer replaces them.
    m_pendingQuery = query;
    setSearching(true);
    m_timer->start();
}

void OrigemMaterialOptionsModel::clear() {
    m_timer->stop();
    // Stopping the timer drops a lookup that has not begun; raising the number drops the answer of
    // one that has. Both are needed, since a running request is not cancelled.
    ++m_generation;
    setResults({});
    setSearching(false);
}

QString OrigemMaterialOptionsModel::choose(int row) {
    if (row < 0 || row >= m_results.size()) {
        m_lastChosen.reset();
        return {};
    }
    const MaterialItem material = m_results.at(row);
    // Replaced at every call, so a row without a usable id leaves no earlier material behind. The
    // field's handler finds nothing and keeps its own choice. The label is returned in either
    // case.
    m_lastChosen = origemMaterialChoosableId(material) ? std::optional<MaterialItem>(material) : std::nullopt;
    return origemMaterialLabel(material);
}

void OrigemMaterialOptionsModel::setSearching(bool searching) {
    // The signal goes out only on a real change, so repeated keystrokes do not redraw the end of
    // the line each time.
    if (m_searching == searching) {
        return;
    }
    m_searching = searching;
    Q_EMIT searchingChanged(searching);
}

void OrigemMaterialOptionsModel::setResults(QList<MaterialItem> results) {
    // From empty to empty the views are spared a reset. Any other change is a full reset, with the
    // swap between its begin and end as Qt requires.
    if (results.isEmpty() && m_results.isEmpty()) {
        return;
    }
    beginResetModel();
    m_results = std::move(results);
    endResetModel();
}

QCoro::Task<> OrigemMaterialOptionsModel::runLookup(QString query, quint64 generation) {
    QList<MaterialItem> answer;
    // Without a lookup the answer stays empty and the rest still runs, so the searching state ends
    // as it does after a real answer.
    if (m_lookup) {
        try {
            auto looking = m_lookup(query);
            std::optional<QList<MaterialItem>> got = co_await guarded(this, std::move(looking));
            if (!got) {
                co_return;  // the field is gone
            }
            answer = std::move(*got);
        } catch (...) {
            // A failed lookup lists nothing; the user may type again.
            answer.clear();
        }
    }
    // Say a lookup starts with generation 4 and the field is cleared while it runs: the number is
    // now 5, and the answer is dropped without touching rows or ring, which clear() has already
    // settled.
    if (generation != m_generation) {
        // The text was emptied or a material chosen meanwhile.
        co_return;
    }
    setResults(std::move(answer));
    // Another change may have started a newer wait: it keeps the ring.
    if (!m_timer->isActive()) {
        setSearching(false);
    }
}

// The given id and name are shown as the present choice without telling the owner, who supplied
// them. The model and the field are children of this widget, so Qt deletes them with it.
OrigemMaterialSearchField::OrigemMaterialSearchField(Lookup fetch, std::optional<qint64> materialOrigemId,
                                                     std::optional<QString> materialOrigemNome,
                                                     OnChanged onChanged, QWidget *parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_chosenId(materialOrigemId) {
    setObjectName(QStringLiteral("origemMaterialSearchField"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    m_label = new QLabel(OrigemTexts::kLabel, this);
    m_label->setTextFormat(Qt::PlainText);
    column->addWidget(m_label);

    TypeaheadField::Behaviour behaviour;
    // Enter is only the keyboard's search key: it neither picks nor moves on.
    behaviour.enterTakesFirstOption = false;
    behaviour.moveFocusOnSubmit = false;
    behaviour.leavingTakesFirstOption = false;
    // A row is taken as the press goes down, before the focus could leave.
    behaviour.pickOnPress = true;
    behaviour.keepOpenAfterBlur = 120ms;
    TypeaheadField::Look look;
    look.panelName = QStringLiteral("origemMaterialResults");
    look.listName = QStringLiteral("origemMaterialResultsList");
    look.raised = false;
    const AppColors &colors = AppColors::current();
    look.panelStyleSheet = QStringLiteral("QFrame#origemMaterialResults { border: 1px solid %1; border-radius: 4px; }")
                               .arg(colors.outlineVariant.name());
    m_field = new TypeaheadField(behaviour, look, this);
    m_field->setPanelHeightLimit(OrigemRules::kResultsMaxHeight);
    m_model = new OrigemMaterialOptionsModel(std::move(fetch), this);
    m_field->setModel(m_model);
    column->addWidget(m_field);

    QLineEdit *line = m_field->lineEdit();
    line->setObjectName(QStringLiteral("origemMaterialText"));
    line->setPlaceholderText(OrigemTexts::kHint);
    line->setAccessibleName(OrigemTexts::kLabel);
    line->setInputMethodHints(Qt::ImhNoPredictiveText);
    m_label->setBuddy(line);
    m_searchAction = line->addAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, colors.onSurfaceVariant),
                                     QLineEdit::TrailingPosition);
    m_clearAction = line->addAction(QuarvIcon(QuarvGlyph::close).toQIcon(18, colors.onSurfaceVariant),
                                    QLineEdit::TrailingPosition);
    m_clearAction->setToolTip(OrigemTexts::kClear);
    m_clearAction->setText(OrigemTexts::kClear);
    // A child of the line edit, not of this widget, so its position is counted from the line's own
    // corner.
    m_ring = new QuarvProgressRing(OrigemRules::kProgressDiameter, {}, line);
    m_ring->setStrokeWidth(OrigemRules::kProgressStroke);
    m_ring->hide();
    // The ring is in no layout; watching the line's resize events is what keeps it at the right
    // edge.
    line->installEventFilter(this);

    if (materialOrigemNome) {
        // The material chosen before the field was shown: no lookup.
        line->setText(*materialOrigemNome);
    }

    connect(m_clearAction, &QAction::triggered, this, [this] { clearChoice(); });
    connect(m_model, &OrigemMaterialOptionsModel::searchingChanged, this, [this] { refreshEnd(); });
    connect(m_field, &TypeaheadField::chosen, this, [this] {
        const std::optional<MaterialItem> chosen = m_model->lastChosen();
        if (!chosen) {
            return;
        }
        const std::optional<qint64> id = origemMaterialChoosableId(*chosen);
        // The id and the icons are settled before the owner is told, so a callback that reads this
        // field finds the new choice.
        m_chosenId = id;
        refreshEnd();
        if (m_onChanged) {
            m_onChanged(chosen);
        }
    });
    refreshEnd();
}

OrigemMaterialSearchField::~OrigemMaterialSearchField() = default;

OrigemMaterialSearchField::Lookup OrigemMaterialSearchField::serviceLookup(const SalesLocalDataSource &client) {
    // The client is captured by value, so the returned function does not depend on the caller's
    // object staying alive.
    return [client](QString query) { return lookupServiceMaterials(client, std::move(query)); };
}

QString OrigemMaterialSearchField::text() const { return m_field->text(); }
bool OrigemMaterialSearchField::isSearching() const { return m_model->isLoading(); }
const QList<MaterialItem> &OrigemMaterialSearchField::results() const { return m_model->results(); }
QLineEdit *OrigemMaterialSearchField::lineEdit() const { return m_field->lineEdit(); }
QListView *OrigemMaterialSearchField::resultsList() const { return m_field->optionsList(); }

void OrigemMaterialSearchField::select(const MaterialItem &material) {
    const std::optional<qint64> id = origemMaterialChoosableId(material);
    if (!id) {
        return;
    }
    m_chosenId = id;
    // Written as a choice: the list closes and no lookup starts.
    QSignalBlocker quiet(m_field);
    m_field->acceptChoice(origemMaterialLabel(material));
    quiet.unblock();
    refreshEnd();
    if (m_onChanged) {
        m_onChanged(material);
    }
}

void OrigemMaterialSearchField::clearChoice() {
    // Dropped first, so a refresh set off by the model's clearing already sees no choice.
    m_chosenId.reset();
    m_field->clear();
    m_model->clear();
    refreshEnd();
    if (m_onChanged) {
        m_onChanged(std::nullopt);
    }
}

void OrigemMaterialSearchField::refreshEnd() {
    const bool chosen = m_chosenId.has_value();
    // Exactly one sign is shown: the clear button with a choice, else the ring while searching,
    // else the magnifier. A choice wins over a search, so typing after choosing shows no ring.
    const bool searching = !chosen && m_model->isLoading();
    m_clearAction->setVisible(chosen);
    m_searchAction->setVisible(!chosen && !searching);
    m_ring->setVisible(searching);
    if (searching) {
        placeRing();
    }
}

void OrigemMaterialSearchField::placeRing() {
    QLineEdit *line = m_field->lineEdit();
    const int side = OrigemRules::kProgressDiameter;
    m_ring->setGeometry(line->width() - side - 8, (line->height() - side) / 2, side, side);
}

bool OrigemMaterialSearchField::eventFilter(QObject *watched, QEvent *event) {
    // A hidden ring is left alone, as refreshEnd() places it whenever it shows it. The event is
    // passed on, so the line still handles its own resize.
    if (watched == m_field->lineEdit() && event->type() == QEvent::Resize && m_ring->isVisible()) {
        placeRing();
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace qv
