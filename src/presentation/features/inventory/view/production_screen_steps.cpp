// The production wizard's step pages before the review: the kind, the
// overview, the source, the outputs, and the loss with the extra costs.
#include "presentation/features/inventory/view/production_screen.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/inventory/state/production_cost_rules.h"
#include "presentation/features/inventory/widgets/production_material_search.h"
#include "presentation/features/inventory/widgets/production_wizard_parts.h"
#include "presentation/widgets/dialog/quarv_feedback.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

using ProdStepTexts = ProductionScreenTexts;
using ProdStepRuleTexts = inventory::ProductionTexts;
using inventory::ProductionKind;
using inventory::ProductionWizardState;

// The scroll area takes ownership of the content, so pages are made without a parent and handed
// over here. The content follows the viewport's width and scrolls only up and down.
QScrollArea *productionScrollPage(QWidget *content, QWidget *parent) {
    auto *scroll = new QScrollArea(parent);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    return scroll;
}

// Gives the step pages the same outer margins as the review page. The 20 pixels at the left and
// right are also the 40 that buildChooseKind subtracts from the width.
QVBoxLayout *productionColumn(QWidget *page, int spacing = 12) {
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(spacing);
    return column;
}

QWidget *productionMutedCard(QWidget *parent) {
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("productionCard"));
    // Without this the card would not paint the Window colour set below and would look like the
    // page behind it.
    card->setAutoFillBackground(true);
    QPalette palette = card->palette();
    palette.setColor(QPalette::Window, AppColors::current().surfaceContainerHigh);
    card->setPalette(palette);
    card->setFrameShape(QFrame::NoFrame);
    return card;
}

QToolButton *productionRemoveButton(const QString &what, QWidget *parent) {
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(QuarvIcon(QuarvGlyph::deleteOutline).toQIcon(20, AppColors::current().error));
    button->setToolTip(ProdStepTexts::kRemove);
    // The button shows only an icon, so its name for screen readers has to say what it does.
    // Adding the item's own text tells the buttons of several rows apart.
    button->setAccessibleName(ProdStepTexts::kRemove + QStringLiteral(" ") + what);
    return button;
}

// Pairs of stored code and visible label. The code goes into m_state.destinoPerda and is compared
// in buildCostsLoss and buildReview, so a label may be reworded freely but a code may not. The
// list is built on the first call and lives on, so the reference stays valid.
const QList<std::pair<QString, QString>> &productionDestinations() {
    static const QList<std::pair<QString, QString>> list{
        {ProdStepRuleTexts::kDiscarded, QStringLiteral("Perda / impureza descartada (lixo)")},
        {ProdStepRuleTexts::kSold, QStringLiteral("Impureza vendida (informar valor recuperado)")},
        {ProdStepRuleTexts::kReprocessed, QStringLiteral("Reclassificar / transferir para outro material")},
    };
    return list;
}

// Code and label again: the code is what custoTipo keeps, and the label is only what the choice
// shows.
const QList<std::pair<QString, QString>> &productionCostKinds() {
    static const QList<std::pair<QString, QString>> list{
        {ProdStepRuleTexts::kLabour, QStringLiteral("Mão de obra")},
        {QStringLiteral("ENERGIA"), QStringLiteral("Energia")},
        {QStringLiteral("FRETE"), QStringLiteral("Frete")},
        {QStringLiteral("OUTRO"), QStringLiteral("Outro")},
    };
    return list;
}

QComboBox *productionChoice(const QList<std::pair<QString, QString>> &options, const QString &current,
                            const QString &name, QWidget *parent) {
    auto *combo = new QComboBox(parent);
    combo->setObjectName(name);
    for (const auto &[code, label] : options) {
        combo->addItem(label, code);
    }
    // findData gives -1 for a code that is not in the list, and -1 would leave the choice blank.
    // The max turns it into 0, which selects the first entry.
    combo->setCurrentIndex(std::max(0, combo->findData(current)));
    return combo;
}

// Plain text worked out when the page is built. The output pages that show it have no field for
// the source, so it needs no live refresh.
QString productionOriginLine(const ProductionWizardState &state) {
    return QStringLiteral("Origem: ") + (state.origem ? state.origem->name : QStringLiteral("—")) +
           QStringLiteral(" · ") + inventory::productionKgText(inventory::productionSourceQuantity(state)) +
           QStringLiteral(" kg");
}

}  // namespace

// The pointer to member lets one function bind a field to any text of the state. The state keeps
// the text exactly as typed, and the rules read numbers out of it later, so a half-typed value is
// not lost when the page is rebuilt.
QLineEdit *ProductionScreen::numberField(QString ProductionWizardState::*text, const QString &label,
                                         QWidget *parent) {
    auto *field = new QLineEdit(m_state.*text, parent);
    field->setPlaceholderText(label);
    field->setAccessibleName(label);
    // Only a hint to on-screen keyboards. It does not validate, so other characters can still
    // reach the state.
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // textEdited fires for the user's typing only, not for setText, so filling the field from code
    // cannot start a refresh. The state is written before the refresh because the live parts read
    // it.
    connect(field, &QLineEdit::textEdited, this, [this, text](const QString &typed) {
        m_state.*text = typed;
        refreshLive();
    });
    return field;
}

ProductionMaterialSearch *ProductionScreen::materialSearch(
    const QString &label, bool showStock, QList<InventoryItem> materials,
    std::optional<InventoryItem> ProductionWizardState::*member, QWidget *parent) {
    // The callback is a plain function, not a Qt connection, so Qt does not drop it when the
    // screen is destroyed. The guarded pointer turns null then, and the callback returns without
    // touching the state.
    const QPointer<ProductionScreen> held(this);
    auto *search = new ProductionMaterialSearch(label, showStock, {}, parent);
    search->setMaterials(std::move(materials));
    search->setSelected(m_state.*member);
    // Told only once the field shows the state's own choice.
    search->setOnChanged([held, member, search](std::optional<InventoryItem> chosen) {
        if (!held) {
            return;
        }
        // State first, then the field, then the live parts, which read the state and would
        // otherwise show the previous choice. An empty optional clears the choice by the same
        // path.
        held->m_state.*member = chosen;
        search->setSelected(chosen);
        held->refreshLive();
    });
    return search;
}

QWidget *ProductionScreen::buildChooseKind() {
    auto *page = new QWidget;
    QVBoxLayout *column = productionColumn(page, 14);
    QLabel *title = productionTextLabel(QStringLiteral("O que você deseja produzir?"), true, m_compact ? 1 : 3, page);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *hint = productionMutedLabel(
        QStringLiteral("Escolha o processo. Em seguida você informa o material e a quantidade."), page);
    hint->setAlignment(Qt::AlignCenter);
    column->addWidget(hint);

    auto *dismantle = new ProductionTypeCard(ProdStepTexts::kDismantleCard, ProdStepTexts::kDismantleCardText,
                                             QuarvGlyph::contentCut, pictureOf(ProductionKind::desmanche),
                                             m_compact, page);
    dismantle->setObjectName(QStringLiteral("productionCardDismantle"));
    connect(dismantle, &QAbstractButton::clicked, this, [this] { selectKind(ProductionKind::desmanche); });
    auto *press = new ProductionTypeCard(ProdStepTexts::kPressCard, ProdStepTexts::kPressCardText, QuarvGlyph::layers,
                                         pictureOf(ProductionKind::prensa), m_compact, page);
    press->setObjectName(QStringLiteral("productionCardPress"));
    connect(press, &QAbstractButton::clicked, this, [this] { selectKind(ProductionKind::prensa); });
    // Side by side when there is room for both.
    const int available = width() - 40;
    // The 40 are the column's side margins. A width of 681 leaves 641 and puts the cards side by
    // side; 680 leaves 640 and stacks them, and a compact screen always stacks. The width is read
    // while building, so a resize changes the arrangement only through a new build.
    const bool sideBySide = !m_compact && available > 640;
    // The cast gives both branches a common type: the conditional operator cannot join a
    // QHBoxLayout pointer and a QVBoxLayout pointer by itself.
    QBoxLayout *cards = sideBySide ? static_cast<QBoxLayout *>(new QHBoxLayout) : new QVBoxLayout;
    cards->setSpacing(sideBySide ? 16 : 14);
    // Side by side, the cards keep their own height at the top of the row. Stacked, they have no
    // alignment and fill the full width.
    cards->addWidget(dismantle, 1, sideBySide ? Qt::AlignTop : Qt::Alignment());
    cards->addWidget(press, 1, sideBySide ? Qt::AlignTop : Qt::Alignment());
    column->addLayout(cards);
    column->addStretch(1);
    return productionScrollPage(page, this);
}

QWidget *ProductionScreen::buildIntro() {
    auto *page = new QWidget;
    QVBoxLayout *column = productionColumn(page, 14);
    // The page can be built before a kind is set. It then shows the dismantling texts and does not
    // read an empty optional.
    const ProductionKind kind = m_state.kind.value_or(ProductionKind::desmanche);
    QLabel *title = productionTextLabel(inventory::productionKindTitle(kind), true, 2, page);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    QLabel *text = productionTextLabel(inventory::productionIntroText(kind), false, 0, page);
    text->setAlignment(Qt::AlignCenter);
    column->addWidget(text);
    const QuarvIcon fallback = kind == ProductionKind::prensa ? QuarvIcon(QuarvGlyph::layers)
                                                              : QuarvIcon(QuarvGlyph::settings);
    auto *picture = new ProductionPicture(pictureOf(kind), fallback, 96, 16.0 / 9.0, true, page);
    picture->setObjectName(QStringLiteral("productionIntroPicture"));
    picture->setMaximumWidth(720);
    // Centred between two stretches: an aligned item would get its hint's
    // width with the height meant for the whole row, and be cropped.
    auto *pictureRow = new QHBoxLayout;
    pictureRow->addStretch(1);
    // With stretches of 1, 100 and 1 the picture takes nearly the whole row until its maximum of
    // 720 is reached. Beyond that the side stretches share the rest: a row 1000 wide leaves about
    // 140 on each side.
    pictureRow->addWidget(picture, 100);
    pictureRow->addStretch(1);
    column->addLayout(pictureRow);
    QLabel *next = productionMutedLabel(kind == ProductionKind::prensa
                                            ? QStringLiteral("Próximo: material consumido e quantidade")
                                            : QStringLiteral("Próximo: material de origem e quantidade"),
                                        page);
    next->setAlignment(Qt::AlignCenter);
    column->addWidget(next);
    column->addStretch(1);
    return productionScrollPage(page, this);
}

// Builds the form once and then places it in one of two ways: beside the panel when there is room,
// or above it in a single scrolling page. The form's widgets and its live part are the same in
// both.
QWidget *ProductionScreen::buildOrigin() {
    const bool press = m_state.isPress();
    auto *form = new QWidget;
    QVBoxLayout *column = productionColumn(form);
    column->addWidget(productionTextLabel(press ? QStringLiteral("Qual material será prensado?")
                                                : QStringLiteral("Qual material vai para o desmanche?"),
                                          true, 1, form));
    // The list goes through productionUniqueByCode, so that a material code is offered once even
    // if the stock list holds it in several entries.
    ProductionMaterialSearch *search =
        materialSearch(ProdStepTexts::kSearch, true, inventory::productionUniqueByCode(m_options.items),
                       &ProductionWizardState::origem, form);
    search->lineEdit()->setObjectName(QStringLiteral("productionOriginSearch"));
    column->addWidget(search);
    QLineEdit *quantity = numberField(&ProductionWizardState::qtdOrigem, ProdStepTexts::kQuantity, form);
    quantity->setObjectName(QStringLiteral("productionOriginQuantity"));
    quantity->addAction(QuarvIcon(QuarvGlyph::scale).toQIcon(18, AppColors::current().onSurfaceVariant),
                        QLineEdit::LeadingPosition);
    column->addWidget(new QLabel(ProdStepTexts::kQuantity, form));
    column->addWidget(quantity);
    QLabel *stock = productionMutedLabel(QString(), form);
    stock->setObjectName(QStringLiteral("productionOriginStock"));
    column->addWidget(stock);
    column->addStretch(1);
    // The label starts empty and gets its text only when the live parts are refreshed. The
    // function holds a plain pointer to the label, so it may run only while this page exists. The
    // same goes for the other functions added to m_live on these pages.
    m_live.append([this, stock] {
        if (!m_state.origem) {
            // Hidden rather than emptied, so that it takes no room while no source is chosen.
            stock->hide();
            return;
        }
        stock->setText(QStringLiteral("Estoque: ") + inventory::productionKgText(m_state.origem->quantity) +
                       QStringLiteral(" kg · Custo médio: ") +
                       inventory::productionMoneyKgText(m_state.origem->averageCost) + QStringLiteral("/kg"));
        stock->show();
    });

    const ProductionKind kind = m_state.kind.value_or(ProductionKind::desmanche);
    auto *panel = new ProductionOriginPanel(inventory::productionKindTitle(kind), pictureOf(kind), press, m_compact);
    auto *page = new QWidget(this);
    // At a width of exactly 720 the parts are still stacked; from 721 on a screen that is not
    // compact they share the row 5 to 6. Only the form scrolls here, and the panel stays in view.
    if (!m_compact && width() > 720) {
        auto *row = new QHBoxLayout(page);
        row->setContentsMargins(0, 0, 16, 16);
        row->setSpacing(8);
        row->addWidget(productionScrollPage(form, page), 5);
        row->addWidget(panel, 6);
        return page;
    }
    auto *stack = new QWidget;
    auto *stacked = new QVBoxLayout(stack);
    stacked->setContentsMargins(0, 0, 0, 16);
    stacked->addWidget(form);
    // In a scrolling column the panel has no height to fill, so it is given a least one.
    panel->setMinimumHeight(220);
    stacked->addWidget(panel);
    // The holder for the wide arrangement is still empty at this point. It is already a child of
    // the screen, so without the delete it would stay there as a stray widget.
    delete page;
    return productionScrollPage(stack, this);
}

// Both kinds share one wizard step, and the kind picks the page for it at each build.
QWidget *ProductionScreen::buildOutputs() { return m_state.isPress() ? buildPressOutput() : buildDismantleOutputs(); }

QWidget *ProductionScreen::buildPressOutput() {
    auto *page = new QWidget;
    QVBoxLayout *column = productionColumn(page);
    column->addWidget(productionTextLabel(QStringLiteral("Produto obtido (fardo)"), true, 1, page));
    column->addWidget(productionMutedLabel(productionOriginLine(m_state), page));
    // The list is narrowed by the state and by the bale already chosen, then reduced to one entry
    // per code. It is worked out once, so later changes to the state reach it only through a new
    // build.
    ProductionMaterialSearch *search = materialSearch(
        ProdStepTexts::kSearchBale, false,
        inventory::productionUniqueByCode(
            inventory::productionAvailableTargets(m_options.items, m_state, m_state.materialFardo)),
        &ProductionWizardState::materialFardo, page);
    search->lineEdit()->setObjectName(QStringLiteral("productionBaleSearch"));
    column->addWidget(search);
    column->addWidget(new QLabel(ProdStepTexts::kFinalWeight, page));
    QLineEdit *weight = numberField(&ProductionWizardState::pesoFinal, ProdStepTexts::kFinalWeight, page);
    weight->setObjectName(QStringLiteral("productionFinalWeight"));
    column->addWidget(weight);
    QWidget *card = productionMutedCard(page);
    auto *inside = new QVBoxLayout(card);
    QLabel *estimate = productionTextLabel(QString(), true, 0, card);
    estimate->setObjectName(QStringLiteral("productionEstimatedLoss"));
    inside->addWidget(estimate);
    inside->addWidget(productionMutedLabel(
        QStringLiteral("Diferença entre origem e peso final (ajustável na próxima etapa)."), card));
    column->addWidget(card);
    column->addStretch(1);
    m_live.append([this, estimate] {
        // Source minus final weight, never below zero: 1000 kg pressed into 980 kg shows 20, and a
        // final weight of 1020 shows 0. The result is only displayed and is not written to the
        // state.
        const double loss = std::max(0.0, inventory::productionSourceQuantity(m_state) -
                                              inventory::productionQuantityOrZero(m_state.pesoFinal));
        estimate->setText(QStringLiteral("Perda estimada: ") + inventory::productionKgText(loss) +
                          QStringLiteral(" kg"));
    });
    return productionScrollPage(page, this);
}

QWidget *ProductionScreen::buildDismantleOutputs() {
    auto *page = new QWidget;
    QVBoxLayout *column = productionColumn(page);
    column->addWidget(productionTextLabel(QStringLiteral("Materiais obtidos (saídas)"), true, 1, page));
    column->addWidget(productionMutedLabel(productionOriginLine(m_state), page));
    QLabel *balance = productionTextLabel(QString(), false, 0, page);
    balance->setObjectName(QStringLiteral("productionOutputsBalance"));
    column->addWidget(balance);

    QWidget *card = productionMutedCard(page);
    auto *inside = new QVBoxLayout(card);
    inside->addWidget(productionTextLabel(QStringLiteral("Adicionar saída"), true, 0, card));
    ProductionMaterialSearch *search = materialSearch(
        ProdStepTexts::kSearch, false,
        inventory::productionUniqueByCode(
            inventory::productionAvailableTargets(m_options.items, m_state, m_state.saidaPendente)),
        &ProductionWizardState::saidaPendente, card);
    search->lineEdit()->setObjectName(QStringLiteral("productionOutputSearch"));
    inside->addWidget(search);
    inside->addWidget(new QLabel(ProdStepTexts::kQuantity, card));
    QLineEdit *quantity = numberField(&ProductionWizardState::qtdSaida, ProdStepTexts::kQuantity, card);
    quantity->setObjectName(QStringLiteral("productionOutputQuantity"));
    inside->addWidget(quantity);
    auto *add = new QPushButton(ProdStepTexts::kAdd, card);
    add->setObjectName(QStringLiteral("productionOutputAdd"));
    add->setIcon(QuarvIcon(QuarvGlyph::add).toQIcon(18, AppColors::current().primary));
    connect(add, &QPushButton::clicked, this, [this] {
        // The rule answers with a message when the output cannot be added and with an empty text
        // when it was. On a problem the page is not rebuilt, so what the user typed stays for
        // correction.
        const QString problem = inventory::productionAddOutput(m_state);
        if (!problem.isEmpty()) {
            showProblem(problem);
            return;
        }
        rebuild();
        // Looked up by name after the rebuild, because the widgets made in this call belong to the
        // earlier page. The focus returns to the search so that the next output can be entered
        // straight away.
        if (QWidget *next = shownChild(QStringLiteral("productionOutputSearch"))) {
            next->setFocus(Qt::OtherFocusReason);
        }
    });
    // Enter in the quantity goes through the button's own click, so both ways run the same checks.
    connect(quantity, &QLineEdit::returnPressed, add, &QPushButton::click);
    inside->addWidget(add, 0, Qt::AlignRight);
    column->addWidget(card);

    if (m_state.targets.isEmpty()) {
        column->addWidget(productionMutedLabel(
            QStringLiteral("Nenhuma saída adicionada ainda. Informe material, quantidade e toque em Adicionar."),
            page));
    } else {
        column->addWidget(productionTextLabel(QStringLiteral("Saídas adicionadas"), true, 0, page));
        for (int i = 0; i < m_state.targets.size(); ++i) {
            const inventory::ProductionTarget &target = m_state.targets.at(i);
            auto *row = new QWidget(page);
            row->setObjectName(QStringLiteral("productionOutputRow"));
            auto *line = new QHBoxLayout(row);
            line->setContentsMargins(0, 0, 0, 0);
            auto *texts = new QVBoxLayout;
            QLabel *name = productionTextLabel(target.material.name, true, 0, row);
            name->setWordWrap(false);
            texts->addWidget(name);
            texts->addWidget(productionMutedLabel(target.material.code + QStringLiteral(" · ") +
                                                      inventory::productionKgText(target.quantity) +
                                                      QStringLiteral(" kg"),
                                                  row));
            line->addLayout(texts, 1);
            QToolButton *remove = productionRemoveButton(target.material.name, row);
            // The row remembers its position, not the material, and a position holds only until
            // the list changes. After removing 0 from three outputs, the old 1 is the new 0; the
            // rebuild gives every remaining row its new position.
            connect(remove, &QToolButton::clicked, this, [this, i] {
                inventory::productionRemoveOutput(m_state, i);
                rebuild();
            });
            line->addWidget(remove);
            column->addWidget(row);
        }
    }
    QLabel *rest = productionMutedLabel(QString(), page);
    rest->setObjectName(QStringLiteral("productionOutputsRest"));
    column->addWidget(rest);
    column->addStretch(1);
    m_live.append([this, balance, rest] {
        const double source = inventory::productionSourceQuantity(m_state);
        const double useful = inventory::productionUsefulQuantity(m_state);
        // With 100 kg at the source and 70 useful, 30 remain. With 110 useful the difference is
        // -10, shown as 0, and the flag below reports the excess instead.
        const double remaining = std::max(0.0, source - useful);
        // Without a source quantity there is nothing to exceed, so the warning waits for one.
        const bool over = source > 0 && useful > source;
        balance->setText(QStringLiteral("Úteis: ") + inventory::productionKgText(useful) +
                         QStringLiteral(" · Restante: ") + inventory::productionKgText(remaining) +
                         (over ? QStringLiteral(" (excedeu a origem)") : QString()));
        QPalette palette = balance->palette();
        // Set on every refresh, in both cases, so the text returns to its normal colour once the
        // excess is gone.
        palette.setColor(QPalette::WindowText,
                         over ? AppColors::current().error : AppColors::current().onSurface);
        balance->setPalette(palette);
        // The tolerance of 0.0001 kg keeps tiny leftovers of floating-point subtraction from being
        // announced as missing material. The note also waits for a first output, since before that
        // the whole source would count as missing.
        const bool show = remaining > 0.0001 && !m_state.targets.isEmpty();
        rest->setVisible(show);
        rest->setText(QStringLiteral("Ainda faltam ") + inventory::productionKgText(remaining) +
                      QStringLiteral(" kg. Na próxima etapa você informa se é perda, impureza vendida ou "
                                     "reclassificação para outro material."));
    });
    return productionScrollPage(page, this);
}

QWidget *ProductionScreen::buildCostsLoss() {
    auto *page = new QWidget;
    QVBoxLayout *column = productionColumn(page, 10);
    column->addWidget(productionTextLabel(QStringLiteral("O que faltou / impureza"), true, 1, page));
    QLabel *useful = productionMutedLabel(QString(), page);
    column->addWidget(useful);
    QLabel *missingNote = productionTextLabel(QString(), false, 0, page);
    missingNote->setObjectName(QStringLiteral("productionMissingNote"));
    column->addWidget(missingNote);
    column->addWidget(new QLabel(ProdStepTexts::kMissing, page));
    QLineEdit *missing = numberField(&ProductionWizardState::qtdPerda, ProdStepTexts::kMissing, page);
    missing->setObjectName(QStringLiteral("productionMissing"));
    column->addWidget(missing);

    column->addWidget(new QLabel(ProdStepTexts::kDestination, page));
    QComboBox *destination = productionChoice(productionDestinations(), m_state.destinoPerda,
                                              QStringLiteral("productionDestination"), page);
    destination->setAccessibleName(ProdStepTexts::kDestination);
    // activated comes only from the user's pick, so selecting the stored code while building does
    // not trigger it. The page is rebuilt because the fields below depend on the destination: a
    // recovered value when sold, a material search when reclassified, neither when discarded.
    connect(destination, &QComboBox::activated, this, [this, destination](int index) {
        inventory::productionSetDestination(m_state, destination->itemData(index).toString());
        rebuild();
    });
    column->addWidget(destination);

    // Stays null for the other destinations, and the live part at the end tests it before use.
    QLabel *reclassNote = nullptr;
    if (m_state.destinoPerda == ProdStepRuleTexts::kSold) {
        column->addWidget(new QLabel(ProdStepTexts::kRecovered, page));
        QLineEdit *recovered = numberField(&ProductionWizardState::valorRecuperado, ProdStepTexts::kRecovered, page);
        recovered->setObjectName(QStringLiteral("productionRecovered"));
        column->addWidget(recovered);
    } else if (m_state.destinoPerda == ProdStepRuleTexts::kReprocessed) {
        reclassNote = productionMutedLabel(QString(), page);
        column->addWidget(reclassNote);
        ProductionMaterialSearch *search = materialSearch(
            ProdStepTexts::kSearchDestination, false,
            inventory::productionUniqueByCode(inventory::productionAvailableTargets(
                m_options.items, m_state, m_state.materialReclassificacao)),
            &ProductionWizardState::materialReclassificacao, page);
        search->lineEdit()->setObjectName(QStringLiteral("productionReclassSearch"));
        column->addWidget(search);
    }

    column->addWidget(productionTextLabel(QStringLiteral("Custos da produção"), true, 1, page));
    auto *costRow = new QHBoxLayout;
    auto *kindColumn = new QVBoxLayout;
    kindColumn->addWidget(new QLabel(ProdStepTexts::kCostKind, page));
    QComboBox *kind =
        productionChoice(productionCostKinds(), m_state.custoTipo, QStringLiteral("productionCostKind"), page);
    kind->setAccessibleName(ProdStepTexts::kCostKind);
    connect(kind, &QComboBox::activated, this,
            [this, kind](int index) { m_state.custoTipo = kind->itemData(index).toString(); });
    kindColumn->addWidget(kind);
    costRow->addLayout(kindColumn, 1);
    auto *valueColumn = new QVBoxLayout;
    valueColumn->addWidget(new QLabel(ProdStepTexts::kCostValue, page));
    auto *value = new QLineEdit(m_state.custoValor, page);
    value->setObjectName(QStringLiteral("productionCostValue"));
    value->setPlaceholderText(ProdStepTexts::kCostValue);
    value->setAccessibleName(ProdStepTexts::kCostValue);
    // Not made with numberField, which would refresh the live parts on each key. The text belongs
    // to a cost not yet in the list, and "Incluir custo" is what takes it up.
    connect(value, &QLineEdit::textEdited, this, [this](const QString &typed) { m_state.custoValor = typed; });
    valueColumn->addWidget(value);
    costRow->addLayout(valueColumn, 1);
    column->addLayout(costRow);
    auto *description = new QLineEdit(m_state.custoDescricao, page);
    description->setObjectName(QStringLiteral("productionCostDescription"));
    description->setPlaceholderText(ProdStepTexts::kCostDescription);
    description->setAccessibleName(ProdStepTexts::kCostDescription);
    connect(description, &QLineEdit::textEdited, this,
            [this](const QString &typed) { m_state.custoDescricao = typed; });
    column->addWidget(description);
    auto *addCost = new QPushButton(ProdStepTexts::kAddCost, page);
    addCost->setObjectName(QStringLiteral("productionAddCost"));
    addCost->setIcon(QuarvIcon(QuarvGlyph::add).toQIcon(18, AppColors::current().primary));
    connect(addCost, &QPushButton::clicked, this, [this] {
        // Works like adding an output: an empty answer means the cost was taken and the page is
        // rebuilt to list it, while a message leaves the page and the typed texts alone.
        const QString problem = inventory::productionAddCost(m_state);
        if (!problem.isEmpty()) {
            showProblem(problem);
            return;
        }
        rebuild();
    });
    column->addWidget(addCost, 0, Qt::AlignLeft);
    for (int i = 0; i < m_state.custos.size(); ++i) {
        const inventory::ProductionCost &cost = m_state.custos.at(i);
        auto *row = new QWidget(page);
        row->setObjectName(QStringLiteral("productionCostRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto *texts = new QVBoxLayout;
        // Used twice: as the row's heading and as the text that names the cost on its remove
        // button.
        const QString title = cost.tipo + QStringLiteral(" — ") + inventory::productionMoneyText(cost.valorCents);
        texts->addWidget(productionTextLabel(title, true, 0, row));
        if (!cost.descricao.isEmpty()) {
            texts->addWidget(productionMutedLabel(cost.descricao, row));
        }
        line->addLayout(texts, 1);
        QToolButton *remove = productionRemoveButton(title, row);
        // Captures the position, as the output rows do, so the rebuild after the removal is needed
        // to number the remaining rows again.
        connect(remove, &QToolButton::clicked, this, [this, i] {
            inventory::productionRemoveCost(m_state, i);
            rebuild();
        });
        line->addWidget(remove);
        column->addWidget(row);
    }
    column->addWidget(new QLabel(ProdStepTexts::kNote, page));
    auto *note = new QPlainTextEdit(m_state.observacao, page);
    note->setObjectName(QStringLiteral("productionNote"));
    note->setPlaceholderText(ProdStepTexts::kNote);
    note->setAccessibleName(ProdStepTexts::kNote);
    // Tab moves on to the next field; by default a text edit would insert a tab character and hold
    // the keyboard user in the note.
    note->setTabChangesFocus(true);
    // Room for about two text lines: a line spacing of 17 gives a height of 50. A longer note
    // scrolls inside the field.
    note->setFixedHeight(note->fontMetrics().lineSpacing() * 2 + 16);
    // This signal brings no text, so the note is read from the field. It is connected after the
    // stored note was loaded, so loading does not write it back.
    connect(note, &QPlainTextEdit::textChanged, this, [this, note] { m_state.observacao = note->toPlainText(); });
    column->addWidget(note);

    // Keeps the preview's place in the column. The card inside is replaced at every refresh, while
    // the holder and its layout stay for as long as the page does.
    auto *previewHolder = new QWidget(page);
    auto *previewLayout = new QVBoxLayout(previewHolder);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(previewHolder);
    column->addStretch(1);

    m_live.append([this, useful, missingNote, missing, reclassNote, previewHolder, previewLayout] {
        const double source = inventory::productionSourceQuantity(m_state);
        const double usefulKg = inventory::productionUsefulQuantity(m_state);
        const double missingKg = inventory::productionMissingQuantity(m_state);
        useful->setText(QStringLiteral("Úteis: ") + inventory::productionKgText(usefulKg) + QStringLiteral(" kg de ") +
                        inventory::productionKgText(source) + QStringLiteral(" kg na origem."));
        // Uses the same tolerance as the outputs page, so a leftover of 0.00005 kg counts as
        // closed on both.
        missingNote->setText(missingKg > 0.0001
                                 ? QStringLiteral("Faltam ") + inventory::productionKgText(missingKg) +
                                       QStringLiteral(" kg para fechar a origem. Informe o destino abaixo.")
                                 : QStringLiteral("Quantidades fechadas. Sem restante para classificar."));
        // The field also stays enabled while it holds text. If nothing is missing but "5" was
        // typed earlier, the user can still clear it.
        missing->setEnabled(missingKg > 0 || !m_state.qtdPerda.isEmpty());
        if (reclassNote) {
            reclassNote->setText(QStringLiteral("Informe o material que receberá esses ") +
                                 inventory::productionKgText(missingKg) + QStringLiteral(" kg."));
        }
        // takeAt hands the item over to the caller, and deleting a layout item does not delete its
        // widget, so both are deleted, the widget first because it is reached through the item.
        // The card holds only labels, so the field whose edit caused the refresh is not among what
        // is destroyed.
        while (QLayoutItem *item = previewLayout->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        // The card arrives without a parent, and adding it to this layout makes it a child of the
        // holder. It has to come after the loop above, or the previous card would stay beside it.
        previewLayout->addWidget(buildCostPreview());
        Q_UNUSED(previewHolder);
    });
    return productionScrollPage(page, this);
}

}  // namespace qv
