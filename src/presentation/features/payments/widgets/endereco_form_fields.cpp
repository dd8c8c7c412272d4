/*
 * Provides an address block bound to the host's text controllers, and a dialog that finds an
 * address from free text. The block can be filled by a postal code lookup or from a result chosen
 * in the dialog; both write into the fields and then call the host's callback. The lookups are
 * coroutines that hold a guarded pointer to their widget and check it after waiting, because the
 * widget may be gone by then. In the dialog a counter lets only the newest search write its
 * outcome. In both widgets render() brings the screen in line with the members.
 */
#include "presentation/features/payments/widgets/endereco_form_fields.h"

#include "core/async/spawn.h"
#include "core/errors/invalid_argument_error.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/widgets/input/global_cupom_wedge_service.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/selection/search_debouncer.h"
#include "presentation/widgets/text_controller.h"
#include "presentation/widgets/text_input_formatting.h"
#include "utils/address/via_cep_lookup.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {
namespace {

const QString kRequiredMark = QStringLiteral(" *");
// Name of the dynamic property that holds a caption's text without the mark. Its presence is how
// setRequiredMarks() tells which captions can carry one.
constexpr char kMarkedProperty[] = "enderecoRequiredMark";

// Puts a caption above the field and answers the box holding both. The object name given to the
// caption is what setRequiredMarks() searches for, so the two must stay the same.
QWidget *enderecoLabelledField(const QString &label, QLineEdit *field, QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto *caption = new QLabel(label, box);
    caption->setObjectName(QStringLiteral("enderecoCaption"));
    if (label.endsWith(kRequiredMark)) {
        // The caption without its mark, for an address the host does not require.
        caption->setProperty(kMarkedProperty, label.chopped(kRequiredMark.size()));
    }
    caption->setTextFormat(Qt::PlainText);
    QFont f = caption->font();
    f.setPixelSize(12);
    caption->setFont(f);
    layout->addWidget(caption);
    // The fields are created without a parent; from here on the box owns the field and destroys
    // it.
    field->setParent(box);
    layout->addWidget(field);
    return box;
}

QLineEdit *enderecoBoundField(TextController *controller, const QString &objectName) {
    auto *field = new QLineEdit;
    field->setObjectName(objectName);
    // Without a controller the result is a plain field that the caller can set up and bind later,
    // as is done for the state field.
    if (controller) {
        TextController::bind(field, controller);
    }
    return field;
}

// Three outcomes fit in here: ok with a hint, ok without one when no region is known, and not ok
// when the lookup threw. runSearch() goes on in the first two and reports an error in the third.
struct RegionHintAnswer {
    bool ok = true;
    std::optional<DeviceRegionHint> hint;
};

// The region hint; a failed lookup is told apart from "no region".
QCoro::Task<RegionHintAnswer> resolveRegionHintQuietly() {
    RegionHintAnswer answer;
    auto resolving = resolveDeviceRegionHint();
    try {
        answer.hint = co_await std::move(resolving);
    } catch (...) {
        answer.ok = false;
    }
    co_return answer;
}

}  // namespace

// ---- the field block ------------------------------------------------------

EnderecoFormFields::EnderecoFormFields(EnderecoControllers controllers, std::function<void()> onChanged,
                                       bool readOnly, QWidget *parent)
    : QWidget(parent), m_controllers(controllers), m_onChanged(std::move(onChanged)), m_readOnly(readOnly) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    m_cep = enderecoBoundField(m_controllers.cep, QStringLiteral("enderecoCep"));
    m_cep->setInputMethodHints(Qt::ImhDigitsOnly);
    m_buscarCep = new QPushButton(EnderecoFormTexts::kBuscarCep, this);
    m_buscarCep->setObjectName(QStringLiteral("enderecoBuscarCep"));
    // The spinner is a child of the button and lies over it at a fixed spot, outside any layout,
    // so showing it does not change the button's size.
    m_cepSpinner = new QuarvProgressRing(16, AppColors::current().primary, m_buscarCep);
    m_cepSpinner->move(8, 8);
    m_semCep = new QPushButton(EnderecoFormTexts::kSemCep, this);
    m_semCep->setObjectName(QStringLiteral("enderecoSemCep"));
    // A plain QBoxLayout is used because its direction can be switched later; resizeEvent() does
    // that when the block gets narrow.
    m_cepRow = new QBoxLayout(QBoxLayout::LeftToRight);
    m_cepRow->setSpacing(8);
    m_cepRow->addWidget(enderecoLabelledField(EnderecoFormTexts::kCep, m_cep, this), 1);
    m_cepRow->addWidget(m_buscarCep, 0, Qt::AlignBottom);
    m_cepRow->addWidget(m_semCep, 0, Qt::AlignBottom);
    layout->addLayout(m_cepRow);

    m_logradouro = enderecoBoundField(m_controllers.logradouro, QStringLiteral("enderecoLogradouro"));
    layout->addWidget(enderecoLabelledField(EnderecoFormTexts::kLogradouro, m_logradouro, this));

    m_numero = enderecoBoundField(m_controllers.numero, QStringLiteral("enderecoNumero"));
    m_complemento = enderecoBoundField(m_controllers.complemento, QStringLiteral("enderecoComplemento"));
    auto *numberRow = new QHBoxLayout;
    numberRow->setSpacing(8);
    numberRow->addWidget(enderecoLabelledField(EnderecoFormTexts::kNumero, m_numero, this), 1);
    numberRow->addWidget(enderecoLabelledField(EnderecoFormTexts::kComplemento, m_complemento, this), 1);
    layout->addLayout(numberRow);

    m_bairro = enderecoBoundField(m_controllers.bairro, QStringLiteral("enderecoBairro"));
    layout->addWidget(enderecoLabelledField(EnderecoFormTexts::kBairro, m_bairro, this));

    m_cidade = enderecoBoundField(m_controllers.cidade, QStringLiteral("enderecoCidade"));
    // Created unbound so that the length limit and the upper-case formatter are in place before
    // the controller is connected.
    m_uf = enderecoBoundField(nullptr, QStringLiteral("enderecoUf"));
    m_uf->setMaxLength(2);
    TextInputFormatting::attach(m_uf, TextInputFormatting::Formatter(&UpperCaseTextFormatter::formatEditUpdate));
    if (m_controllers.uf) {
        TextController::bind(m_uf, m_controllers.uf);
    }
    auto *cityRow = new QHBoxLayout;
    cityRow->setSpacing(8);
    cityRow->addWidget(enderecoLabelledField(EnderecoFormTexts::kCidade, m_cidade, this), 3);
    cityRow->addWidget(enderecoLabelledField(EnderecoFormTexts::kUf, m_uf, this), 1);
    layout->addLayout(cityRow);

    // The reference field exists only if the host gave a controller for it. Otherwise m_referencia
    // stays null, which is why the loops over the fields test each pointer.
    if (m_controllers.referencia) {
        m_referencia = enderecoBoundField(m_controllers.referencia, QStringLiteral("enderecoReferencia"));
        layout->addWidget(enderecoLabelledField(EnderecoFormTexts::kReferencia, m_referencia, this));
    }

    for (QLineEdit *field : {m_cep, m_logradouro, m_numero, m_complemento, m_bairro, m_cidade, m_uf, m_referencia}) {
        if (field) {
            // Enter in a field reports a change to the host. Plain typing does not call the
            // callback from here; it reaches the host through the bound controllers.
            connect(field, &QLineEdit::returnPressed, this, [this] { notifyChanged(); });
        }
    }
    connect(m_buscarCep, &QPushButton::clicked, this, [this] { spawn(lookupCep()); });
    connect(m_semCep, &QPushButton::clicked, this, [this] { spawn(searchAddressFreeText()); });
    render();
}

// Read from the layout itself, so there is no second flag to keep in step.
bool EnderecoFormFields::isStacked() const { return m_cepRow->direction() == QBoxLayout::TopToBottom; }

// The text is rebuilt from the stored bare caption each time, so repeated calls never add a second
// mark. A caption "Rua *" turns into "Rua" with false and back into "Rua *" with true; captions
// created without a mark are left alone.
void EnderecoFormFields::setRequiredMarks(bool marked) {
    m_requiredMarks = marked;
    for (QLabel *caption : findChildren<QLabel *>(QStringLiteral("enderecoCaption"))) {
        const QVariant bare = caption->property(kMarkedProperty);
        if (bare.isValid()) {
            caption->setText(marked ? bare.toString() + kRequiredMark : bare.toString());
        }
    }
}

void EnderecoFormFields::setReadOnly(bool readOnly) {
    m_readOnly = readOnly;
    render();
}

// Read-only locks the fields and both buttons, while a running lookup disables only the buttons.
// The user can therefore still type during a lookup, and a successful answer then replaces the
// text of the fields it fills.
void EnderecoFormFields::render() {
    for (QLineEdit *field : {m_cep, m_logradouro, m_numero, m_complemento, m_bairro, m_cidade, m_uf, m_referencia}) {
        if (field) {
            field->setReadOnly(m_readOnly);
        }
    }
    const bool enabled = !m_readOnly && !m_busy;
    m_buscarCep->setEnabled(enabled);
    m_semCep->setEnabled(enabled);
    const AppColors &colors = AppColors::current();
    // A small spinner takes the search icon's place while the lookup runs.
    m_buscarCep->setIcon(m_busy ? QIcon() : QuarvIcon(QuarvGlyph::search).toQIcon(18, colors.primary));
    m_cepSpinner->setVisible(m_busy);
    m_semCep->setIcon(QuarvIcon(QuarvGlyph::localShipping).toQIcon(18, colors.primary));
}

void EnderecoFormFields::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // A width of exactly kRowWidth still keeps the postal code and its buttons on one row; one
    // pixel less stacks them.
    const bool stacked = width() < kRowWidth;
    m_cepRow->setDirection(stacked ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
}

void EnderecoFormFields::notifyChanged() {
    if (m_onChanged) {
        // The callback may destroy this widget and m_onChanged with it. Calling a local copy keeps
        // the function object alive until it returns.
        const std::function<void()> callback = m_onChanged;
        callback();
    }
}

void EnderecoFormFields::snack(const QString &message) { QuarvFeedback::showErrorSnack(this, message); }

void EnderecoFormFields::setBusy(bool busy) {
    m_busy = busy;
    render();
}

// Joins street, number, city and state, leaving out the blank ones: "Rua A", "10", an empty city
// and "SP" give "Rua A 10 SP".
QString EnderecoFormFields::initialSearchQuery() const {
    QStringList parts;
    for (const QLineEdit *field : {m_logradouro, m_numero, m_cidade, m_uf}) {
        if (!field->text().trimmed().isEmpty()) {
            parts.append(field->text());
        }
    }
    return parts.join(u' ');
}

// Street, district, city and state are overwritten even with empty values, so nothing of an
// earlier address remains beside the new postal code. The complement is replaced only when the
// answer has one, which keeps what the user typed.
void EnderecoFormFields::applyCepResult(const ViaCepResult &result) {
    m_cep->setText(result.cep);
    m_logradouro->setText(result.street);
    m_bairro->setText(result.district);
    m_cidade->setText(result.city);
    m_uf->setText(result.uf);
    if (!result.complement.isEmpty()) {
        m_complemento->setText(result.complement);
    }
}

// Unlike a postal code answer, a search result may lack parts, and a missing part leaves its field
// as it is. Number and complement are not touched.
void EnderecoFormFields::applySearchResult(const ViaCepResult &result) {
    const std::pair<QLineEdit *, QString> values[] = {{m_cep, result.cep},
                                                      {m_logradouro, result.street},
                                                      {m_bairro, result.district},
                                                      {m_cidade, result.city},
                                                      {m_uf, result.uf}};
    for (const auto &[field, value] : values) {
        if (!value.isEmpty()) {
            field->setText(value);
        }
    }
}

QCoro::Task<> EnderecoFormFields::lookupCep() {
    // The buttons are disabled in these states as well; the check keeps a second lookup from
    // starting while one is running.
    if (m_busy || m_readOnly) {
        co_return;
    }
    QPointer<EnderecoFormFields> self(this);
    setBusy(true);
    const QString cep = m_cep->text();
    // An empty result without a failure means that the postal code was looked up and not found,
    // which gets its own message below.
    std::optional<ViaCepResult> result;
    std::optional<QString> failure;
    auto lookup = lookupViaCep(cep);
    try {
        result = co_await std::move(lookup);
    } catch (const InvalidArgumentError &e) {
        // A rejected postal code shows the error's own message, with a fixed text when that is
        // empty. Anything else that is thrown counts as a network failure.
        const QString message = e.message();
        failure = message.isEmpty() ? EnderecoFormTexts::kCepInvalido : message;
    } catch (...) {
        failure = EnderecoFormTexts::kCepFalhaRede;
    }
    if (!self) {
        co_return;
    }
    // At most one message appears, and the fields change only when there is a result. The host is
    // told after all fields are written, so it sees the complete address.
    if (failure) {
        self->snack(*failure);
    } else if (!result) {
        self->snack(EnderecoFormTexts::kCepNaoEncontrado);
    } else {
        self->applyCepResult(*result);
        self->notifyChanged();
    }
    // Checked a second time because the host's callback in notifyChanged() may have destroyed the
    // block.
    if (self) {
        self->setBusy(false);
    }
}

// Opens the search dialog with what is already in the fields. The busy state is not set here, so
// the spinner on the postal code button stays hidden.
QCoro::Task<> EnderecoFormFields::searchAddressFreeText() {
    if (m_busy || m_readOnly) {
        co_return;
    }
    QPointer<EnderecoFormFields> self(this);
    const QString initial = initialSearchQuery();
    std::optional<ViaCepResult> chosen;
    bool failed = false;
    auto showing = showAddressFreeTextSearchDialog(this, initial);
    try {
        chosen = co_await std::move(showing);
    } catch (...) {
        failed = true;
    }
    if (!self) {
        co_return;
    }
    if (failed) {
        self->snack(EnderecoFormTexts::kBuscaFalhou);
        co_return;
    }
    // Closing the dialog without a choice is not an error: the fields stay unchanged and the host
    // is not called.
    if (!chosen) {
        co_return;
    }
    self->applySearchResult(*chosen);
    self->notifyChanged();
}

// ---- the free-text search -------------------------------------------------

AddressFreeTextSearchDialog::AddressFreeTextSearchDialog(QString initialQuery, QWidget *parent) : QWidget(parent) {
    // The wedge service is paused for as long as the dialog exists. Its earlier state is kept and
    // put back by the destructor, so a pause set by someone else survives this dialog.
    GlobalCupomWedgeService &wedge = GlobalCupomWedgeService::instance();
    m_pausedBefore = wedge.paused();
    wedge.setPaused(true);

    setObjectName(QStringLiteral("addressFreeTextSearch"));
    setAttribute(Qt::WA_StyledBackground, true);
    const AppColors &colors = AppColors::current();
    setStyleSheet(QStringLiteral("#addressFreeTextSearch { background: %1; border-radius: 16px; }")
                      .arg(colors.surface.name()));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 20, 20, 16);
    layout->setSpacing(10);

    auto *title = new QLabel(kTitle, this);
    QFont tf = title->font();
    tf.setPixelSize(18);
    tf.setWeight(QFont::Bold);
    title->setFont(tf);
    layout->addWidget(title);

    auto *queryRow = new QHBoxLayout;
    m_query = new QLineEdit(this);
    m_query->setObjectName(QStringLiteral("addressSearchQuery"));
    m_query->setPlaceholderText(kQueryHint);
    m_query->setToolTip(kQueryLabel);
    queryRow->addWidget(m_query, 1);
    m_spinner = new QuarvProgressRing(18, colors.primary, this);
    queryRow->addWidget(m_spinner);
    m_searchNow = new QToolButton(this);
    m_searchNow->setObjectName(QStringLiteral("addressSearchNow"));
    m_searchNow->setToolTip(kBuscarAgora);
    m_searchNow->setIcon(QuarvIcon(QuarvGlyph::search).toQIcon(18, colors.primary));
    queryRow->addWidget(m_searchNow);
    auto *queryLabel = new QLabel(kQueryLabel, this);
    QFont lf = queryLabel->font();
    lf.setPixelSize(12);
    queryLabel->setFont(lf);
    layout->addWidget(queryLabel);
    layout->addLayout(queryRow);

    m_region = new QLabel(this);
    m_region->setObjectName(QStringLiteral("addressSearchRegion"));
    m_region->setWordWrap(true);
    QFont rf = m_region->font();
    rf.setPixelSize(12);
    m_region->setFont(rf);
    QPalette rp = m_region->palette();
    rp.setColor(QPalette::WindowText, colors.onSurfaceVariant);
    m_region->setPalette(rp);
    layout->addWidget(m_region);

    m_errorLabel = new QLabel(this);
    m_errorLabel->setObjectName(QStringLiteral("addressSearchError"));
    m_errorLabel->setWordWrap(true);
    QFont ef = m_errorLabel->font();
    ef.setPixelSize(13);
    m_errorLabel->setFont(ef);
    QPalette ep = m_errorLabel->palette();
    ep.setColor(QPalette::WindowText, colors.error);
    m_errorLabel->setPalette(ep);
    layout->addWidget(m_errorLabel);

    // The page order matters: render() picks page 0 for the message and page 1 for the result
    // list.
    m_resultsArea = new QStackedWidget(this);
    m_empty = new QLabel(m_resultsArea);
    m_empty->setAlignment(Qt::AlignCenter);
    m_resultsArea->addWidget(m_empty);
    m_list = new QListWidget(m_resultsArea);
    m_list->setObjectName(QStringLiteral("addressSearchResults"));
    m_resultsArea->addWidget(m_list);
    layout->addWidget(m_resultsArea, 1);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    auto *cancel = new QPushButton(kCancelar, this);
    actions->addWidget(cancel);
    layout->addLayout(actions);

    m_debouncer = new SearchDebouncer(kDebounce, this);
    // textEdited is not emitted for setText(), so the initial text does not go through the
    // debouncer. Its search is started by prepareRegionAndMaybeSearch().
    m_query->setText(initialQuery);
    connect(m_query, &QLineEdit::textEdited, this, [this](const QString &text) { onQueryChanged(text); });
    // Enter and the search button start a search at once instead of going through the debouncer.
    connect(m_query, &QLineEdit::returnPressed, this, [this] { spawn(runSearch(m_query->text().trimmed())); });
    connect(m_searchNow, &QToolButton::clicked, this, [this] { spawn(runSearch(m_query->text().trimmed())); });
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem *item) { choose(m_list->row(item)); });
    connect(cancel, &QPushButton::clicked, this, [this] { closeQuarvDialog(this); });
    render();
    // Started last, since it reads the query field and calls render(), which need the widgets
    // above.
    spawn(prepareRegionAndMaybeSearch());
}

AddressFreeTextSearchDialog::~AddressFreeTextSearchDialog() {
    // The debouncer is a child and would be deleted only after this body, so it is shut down
    // first.
    m_debouncer->dispose();
    GlobalCupomWedgeService::instance().setPaused(m_pausedBefore);
}

void AddressFreeTextSearchDialog::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    const QuarvScreenMetrics metrics = quarvScreenMetricsFor(this);
    if (metrics.size.isValid()) {
        // The width is 90% of the screen but at most 520: a screen 500 wide gives 450, one 1366
        // wide gives 520. The results take up to 42% of the height, so 323 of 768.
        setFixedWidth(qMin(520, qRound(metrics.size.width() * 0.9)));
        m_resultsArea->setMaximumHeight(qRound(metrics.size.height() * 0.42));
    }
    m_query->setFocus();
}

// Tells the user which region the search favours, for example "Priorizando Recife/PE
// (localização)". A source other than GPS is shown as the company's. Without a valid hint the text
// depends on whether the first region lookup has ended.
QString AddressFreeTextSearchDialog::regionLine() const {
    if (m_hint && m_hint->isValid()) {
        const QString origin = m_hint->source == QLatin1String(kRegionHintSourceGps) ? QStringLiteral(" (localização)")
                                                                                    : QStringLiteral(" (empresa)");
        return QStringLiteral("Priorizando ") + m_hint->city + u'/' + m_hint->uf + origin +
               QStringLiteral(". Digite só a rua se quiser.");
    }
    return m_regionReady ? kRegionGeneric : kRegionDetecting;
}

QString AddressFreeTextSearchDialog::emptyText() const { return m_busy ? kBuscando : kMinimo; }

void AddressFreeTextSearchDialog::render() {
    m_spinner->setVisible(m_busy);
    m_searchNow->setVisible(!m_busy);
    m_region->setText(regionLine());
    m_errorLabel->setText(m_error.value_or(QString()));
    m_errorLabel->setVisible(m_error.has_value());
    m_empty->setText(emptyText());
    // The list is rebuilt from m_results in the same order, so a row number is also an index into
    // m_results. choose() relies on this.
    m_list->clear();
    for (const ViaCepResult &result : m_results) {
        auto *item = new QListWidgetItem(QuarvIcon(QuarvGlyph::search).toQIcon(18, AppColors::current().primary),
                                         result.displayLine(), m_list);
        item->setToolTip(result.displayLine());
    }
    m_resultsArea->setCurrentIndex(m_results.isEmpty() ? 0 : 1);
}

void AddressFreeTextSearchDialog::choose(int row) {
    if (row < 0 || row >= m_results.size()) {
        return;
    }
    // The whole result is wrapped in the closing value, and showAddressFreeTextSearchDialog()
    // takes it out again as the same type.
    closeQuarvDialog(this, QVariant::fromValue(m_results.at(row)));
}

// Waits for the region before the first search so that this search can already favour it. A failed
// lookup is not reported here; the hint stays empty and runSearch() asks for it again.
QCoro::Task<> AddressFreeTextSearchDialog::prepareRegionAndMaybeSearch() {
    QPointer<AddressFreeTextSearchDialog> self(this);
    const RegionHintAnswer region = co_await resolveRegionHintQuietly();
    if (!self) {
        co_return;
    }
    self->m_hint = region.hint;
    self->m_regionReady = true;
    self->render();
    // The field is read after the wait, so text typed in the meantime is used. Three characters
    // after trimming are enough: "Rua" is searched and "Av" is not.
    const QString query = self->m_query->text().trimmed();
    if (query.size() >= 3) {
        co_await self->runSearch(query);
    }
}

void AddressFreeTextSearchDialog::onQueryChanged(const QString &text) {
    const QString trimmed = text.trimmed();
    QPointer<AddressFreeTextSearchDialog> self(this);
    if (trimmed.size() >= 3) {
        // The lambda holds a guarded pointer and its own copy of the text, because it runs later,
        // when the dialog may be gone or the field changed.
        m_debouncer->run([self, trimmed] {
            if (self) {
                spawn(self->runSearch(trimmed));
            }
        });
        return;
    }
    // Text that has become too short goes through the same delay, then clears results, error and
    // busy state, which brings back the hint about the minimum length.
    m_debouncer->run([self] {
        if (!self) {
            return;
        }
        self->m_results.clear();
        self->m_busy = false;
        self->m_error.reset();
        self->render();
    });
}

// The query is taken by value so that the coroutine owns it across its waits; callers pass
// temporaries.
QCoro::Task<> AddressFreeTextSearchDialog::runSearch(QString query) {
    QPointer<AddressFreeTextSearchDialog> self(this);
    // Each search takes the next number and gives up after a wait if the counter has moved on. If
    // search 4 is waiting when search 5 starts, 4 returns, finds 5 and ends without touching the
    // screen, leaving the busy state to 5.
    const int run = ++m_searchCounter;
    m_busy = true;
    m_error.reset();
    render();
    // A region that is already known is used without asking again. Otherwise it is looked up for
    // this search, and a hint found that way is kept for the following ones.
    RegionHintAnswer region{.ok = true, .hint = m_hint};
    if (!region.hint) {
        region = co_await resolveRegionHintQuietly();
    }
    if (!self || run != self->m_searchCounter) {
        co_return;
    }
    // A region lookup that threw counts as a failed search, and the address service is not asked.
    // Knowing no region is fine: city and state are then passed as empty optionals.
    bool failed = !region.ok;
    QList<ViaCepResult> answer;
    if (!failed) {
        if (region.hint && !self->m_hint) {
            self->m_hint = region.hint;
        }
        std::optional<QString> city;
        std::optional<QString> uf;
        if (region.hint) {
            city = region.hint->city;
            uf = region.hint->uf;
        }
        auto searching = searchAddressByText(query, city, uf);
        try {
            answer = co_await std::move(searching);
        } catch (...) {
            failed = true;
        }
        // The same check as after the region lookup, needed again because this was another wait.
        if (!self || run != self->m_searchCounter) {
            co_return;
        }
    }
    self->m_busy = false;
    // After a failure the earlier results stay listed under the error message. An empty answer
    // replaces them, so the list disappears and the message says that nothing was found.
    if (failed) {
        self->m_error = kFalhaBusca;
    } else {
        self->m_results = answer;
        if (answer.isEmpty()) {
            self->m_error = kNadaEncontrado;
        }
    }
    self->render();
}

QCoro::Task<std::optional<ViaCepResult>> showAddressFreeTextSearchDialog(QWidget *context, QString initialQuery) {
    auto *dialog = new AddressFreeTextSearchDialog(std::move(initialQuery));
    // The dialog can also be dismissed by clicking outside it, which closes it without choosing a
    // result.
    auto showing = showQuarvDialogRoute(context, dialog, {.barrierDismissible = true});
    const std::optional<QVariant> value = co_await std::move(showing);
    co_return quarvValueAs<ViaCepResult>(value);
}

}  // namespace qv
