/*
 * Builds the view in which an operation with a partner is entered, simulated and finalized. Edits
 * go to the SalesController, whose changed and partnerExpensesChanged signals bring the widgets up
 * to date through refresh and refreshExpenses. Finalizing passes through finalizePartner,
 * runFinalize and offerReceipt: m_busy is set around the work, a snapshot of the operation is
 * submitted, and the receipt is made from that same snapshot once the order is stored. Because
 * dialogs and requests can outlast the view, the coroutines hold it through a QPointer and look at
 * it again after waiting.
 */
#include "presentation/features/sales/partner/view/partner_section.h"

#include "core/async/spawn.h"
#include "core/logging/logger.h"
#include "core/state/app_scope.h"
#include "core/utils/user_facing_error.h"
#include "infrastructure/sales/sales_local_data_source.h"
#include "presentation/features/receipts/view/pdf_preview_screen.h"
#include "presentation/features/sales/controller/sales_controller.h"
#include "presentation/features/sales/controller/sales_coupon_extras.h"
#include "presentation/features/sales/partner/state/partner_coupon_data.h"
#include "presentation/features/sales/partner/widgets/partner_expense_dialog.h"
#include "presentation/features/sales/partner/widgets/partner_line_form.h"
#include "presentation/features/sales/partner/widgets/partner_quick_register_dialog.h"
#include "presentation/features/sales/state/material_search.h"
#include "presentation/features/sales/state/sales_number_format.h"
#include "presentation/features/sales/view/sales_shell_screen.h"
#include "presentation/features/sales/widgets/lines_table.h"
#include "presentation/features/sales/widgets/operation_section_frame.h"
#include "presentation/features/sales/widgets/sales_line_rows.h"
#include "presentation/features/sales/widgets/sales_material_hooks.h"
#include "presentation/features/sales/widgets/sales_operation_prompts.h"
#include "presentation/features/sales/widgets/summary_info_panel.h"
#include "presentation/widgets/dialog/quarv_feedback.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/selection/selection_dialog.h"
#include "presentation/widgets/unidade_operacional_guard.h"
#include "utils/preferences/coupon_preferences.h"
#include "utils/preferences/sales_mobile_special_preferences.h"

#include <QApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>
#include <exception>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

// The logger is a function-local static, so it is built at the first call and not during static
// initialization.
const Logger &partnerLog() {
    static const Logger logger(u"PartnerFinalize"_s);
    return logger;
}

const QString kPartnerFinalizeRunning = u"Aguarde: finalização em andamento."_s;

// The simulation card replaces the object name set here with its own, so a lookup of "partnerCard"
// finds the form and lines cards but not that one.
QFrame *partnerCard(QWidget *parent) {
    auto *frame = new QFrame(parent);
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setObjectName(u"partnerCard"_s);
    return frame;
}

// The colours are 0xAARRGGBB values. The chips take them through QColor::name(), which drops the
// alpha: 0xFFE8F5E9 becomes "#e8f5e9".
struct PartnerMetricStyle {
    QString label;
    QRgb background;
    QRgb foreground;
};

// The figures in the order of PartnerSimulationTotals; 0 stands for the
// theme's surface colours.
const QList<PartnerMetricStyle> &partnerMetricStyles() {
    static const QList<PartnerMetricStyle> styles{{u"Total compra"_s, 0, 0},
                                           {u"Total venda"_s, 0, 0},
                                           {u"Lucro bruto"_s, 0xFFE8F5E9, 0xFF1B5E20},
                                           {u"Total despesas"_s, 0xFFFFEBEE, 0xFFB71C1C},
                                           {u"Lucro líquido"_s, 0xFFE8F5E9, 0xFF1B5E20},
                                           {u"Valor do sócio"_s, 0xFFE3F2FD, 0xFF0D47A1},
                                           {u"Valor da empresa"_s, 0xFFE8F5E9, 0xFF1B5E20},
                                           {u"Custo final materiais"_s, 0xFFFFF8E1, 0xFFF57F17}};
    return styles;
}

// The position ties each value to its label and colours in partnerMetricStyles, so the two lists
// must change together. A figure added to only one of them would shift the labels or make an at()
// call in refresh go past the end.
QList<double> partnerMetricValues(const PartnerSimulationTotals &t) {
    return {t.purchaseTotal, t.saleTotal,          t.grossProfit,        t.expensesTotal,
            t.netProfit,     t.partnerShareAmount, t.companyShareAmount, t.effectiveCostTotal};
}

// The legacy code is named only when it tells the operator something new. For order 120, a code of
// "120" or a blank one adds nothing, while " A-77 " adds "Código legado: A-77." to the message.
QString partnerStoredMessage(qint64 orderNumber, const std::optional<QString> &legacyCode) {
    QString message = u"Operação com sócio registrada (pedido "_s + QString::number(orderNumber) + u")."_s;
    const QString legacy = legacyCode.value_or(QString()).trimmed();
    if (!legacy.isEmpty() && legacy != QString::number(orderNumber)) {
        message += u" Código legado: "_s + legacy + u"."_s;
    }
    return message;
}

}  // namespace

PartnerSection::PartnerSection(SalesController *controller, SalesShellScreen *window, QWidget *parent)
    : QWidget(parent), m_controller(controller), m_window(window) {
    setObjectName(u"partnerSection"_s);
    const QPointer<PartnerSection> self(this);
    // The hooks come before the form because the form receives them in its constructor.
    m_materialHooks = new SalesMaterialHooks(controller, this);
    m_form = new PartnerLineForm(controller, m_materialHooks,
                                 {.selectPartner =
                                      [self] {
                                          if (self) {
                                              spawn(self->openPartnerPicker());
                                          }
                                      },
                                  .cancel =
                                      [self] {
                                          if (self) {
                                              spawn(self->cancelPartner());
                                          }
                                      }},
                                 this);
    // The handler returns false when the section is gone or submitLine refused the line, and true
    // once the line was handed to the controller.
    m_form->setSubmitHandler([self](const PartnerLineForm::SubmitRequest &request) {
        return self && self->submitLine(request.material, request.quantity, request.purchaseUnitPrice,
                                        request.saleUnitPrice, request.lineId);
    });
    // The widgets must exist before the signals are connected and the first refresh runs: refresh
    // and refreshExpenses use the labels, the slider, the table and the expense layout without
    // checking them for null.
    buildLayout();
    if (m_controller) {
        connect(m_controller, &SalesController::changed, this, &PartnerSection::refresh);
        // A changed expense also changes the net profit, the shares and the effective costs, so
        // the figures and rows are refreshed after the expense list was rebuilt.
        connect(m_controller, &SalesController::partnerExpensesChanged, this, [this] {
            refreshExpenses();
            refresh();
        });
    }
    refreshExpenses();
    refresh();
}

PartnerSection::~PartnerSection() = default;

// A hook left empty is no error: offerReceipt then uses the regular receipt question or the
// regular preview screen in its place.
void PartnerSection::setFinalizeHooks(FinalizeHooks hooks) { m_hooks = std::move(hooks); }

// ----- layout -----

void PartnerSection::buildLayout() {
    // The form carries the partner and cancel buttons itself.
    QFrame *left = partnerCard(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    // The form was made in the constructor before this method runs; here it is only placed in the
    // card.
    leftLayout->addWidget(m_form);
    OperationSectionFrameSpec frame;
    frame.form = left;
    frame.onSelectCounterparty = [this] { spawn(openPartnerPicker()); };
    frame.focusMaterial = [this] { m_form->focusMaterialField(); };
    frame.refocus = false;
    frame.columnSpacing = 24;
    frame.leftStretch = 2;
    frame.rightStretch = 3;
    // The frame specification is moved in, so it must be complete by now. The frame also owns the
    // summary panel that refresh fills, which is why the pointer is fetched right after.
    m_frame = new OperationSectionFrame(this, m_controller, m_window, std::move(frame));
    m_summary = m_frame->summary();

    m_frame->addPart(buildSimulationCard());
    QFrame *linesCard = partnerCard(this);
    auto *linesLayout = new QVBoxLayout(linesCard);
    linesLayout->setContentsMargins(4, 4, 4, 4);
    m_table = new LinesTable(kEmptyLines, false, linesCard);
    linesLayout->addWidget(m_table);
    m_frame->addLines(linesCard, m_table);
}

QWidget *PartnerSection::buildSimulationCard() {
    QFrame *frame = partnerCard(this);
    frame->setObjectName(u"partnerSimulationCard"_s);
    auto *layout = new QVBoxLayout(frame);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(8);

    auto *head = new QHBoxLayout;
    auto *title = new QLabel(u"Simulação financeira do Sócio"_s, frame);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    head->addWidget(title, 1);
    auto *add = new QPushButton(QuarvIcon(QuarvGlyph::add).toQIcon(18, palette().color(QPalette::ButtonText)),
                                u"Adicionar despesa"_s, frame);
    add->setObjectName(u"partnerAddExpense"_s);
    connect(add, &QPushButton::clicked, this, [this] { spawn(openExpenseDialog()); });
    m_addExpense = add;
    head->addWidget(add);
    layout->addLayout(head);

    m_shareLabel = new QLabel(frame);
    m_shareLabel->setObjectName(u"partnerShareLabel"_s);
    layout->addWidget(m_shareLabel);
    auto *shareRow = new QHBoxLayout;
    m_slider = new QSlider(Qt::Horizontal, frame);
    m_slider->setObjectName(u"partnerShareSlider"_s);
    m_slider->setRange(0, 100);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    // Whole percents of the slider become a fraction for the controller: 35 is sent as 0.35. The
    // signal also fires for changes made in code, so refresh blocks it when it moves the handle
    // itself.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        if (m_controller && !m_busy) {
            m_controller->updatePartnerShare(value / 100.0);
        }
    });
    shareRow->addWidget(m_slider, 1);
    m_percentField = new QLineEdit(frame);
    m_percentField->setObjectName(u"partnerSharePercent"_s);
    m_percentField->setPlaceholderText(u"% do sócio"_s);
    m_percentField->setToolTip(u"% do sócio"_s);
    m_percentField->setFixedWidth(160);
    m_percentField->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    connect(m_percentField, &QLineEdit::returnPressed, this, [this] {
        if (m_controller) {
            // The typed text gives a fraction or none. None leaves the share in the controller as
            // it was and only shows the notice.
            const std::optional<double> share = partnerShareFromPercentText(m_percentField->text());
            if (share) {
                m_controller->updatePartnerShare(*share);
            } else {
                QuarvFeedback::showInfoSnack(this, kShareUnreadable);
            }
            // The field always shows the share in force, also when the
            // typed value was clamped to the same share as before or did
            // not read.
            m_shownPercent.clear();
            refresh();
        }
    });
    shareRow->addWidget(m_percentField);
    layout->addLayout(shareRow);

    // The figures, four to a row.
    auto *metrics = new QGridLayout;
    metrics->setHorizontalSpacing(8);
    metrics->setVerticalSpacing(8);
    int at = 0;
    // The chips are appended in the order of the styles, so index i in m_metrics belongs to style
    // i and value i. The index also gives the cell: the fifth figure has at = 4 and goes to row 1,
    // column 0, and eight figures fill two rows.
    for (const PartnerMetricStyle &style : partnerMetricStyles()) {
        auto *chip = new QLabel(frame);
        chip->setObjectName(u"partnerMetric"_s);
        chip->setTextFormat(Qt::PlainText);
        QString sheet = u"border-radius: 8px; padding: 4px 8px;"_s;
        if (style.background != 0) {
            sheet += u"background: %1; color: %2;"_s.arg(QColor::fromRgba(style.background).name(),
                                                         QColor::fromRgba(style.foreground).name());
        } else {
            sheet += u"background: palette(alternate-base); color: palette(text);"_s;
        }
        chip->setStyleSheet(sheet);
        metrics->addWidget(chip, at / 4, at % 4);
        m_metrics.append(chip);
        ++at;
    }
    layout->addLayout(metrics);

    // This container stays for the life of the card; refreshExpenses only replaces what is in its
    // layout.
    m_expenseList = new QWidget(frame);
    m_expenseList->setObjectName(u"partnerExpenseList"_s);
    m_expenseLayout = new QVBoxLayout(m_expenseList);
    m_expenseLayout->setContentsMargins(0, 0, 0, 0);
    m_expenseLayout->setSpacing(4);
    layout->addWidget(m_expenseList);
    return frame;
}

// ----- what is shown -----

PartnerSimulationTotals PartnerSection::simulation() const {
    if (!m_controller) {
        return {};
    }
    // The totals are computed from the controller's current data at each call and not kept, so
    // they cannot lag behind a changed line, share or expense.
    return computePartnerSimulation(m_controller->state().partnerLines, m_controller->state().partnerShare,
                                    m_controller->partnerExpenses());
}

bool PartnerSection::canFinalize() const {
    if (!m_controller || m_busy) {
        return false;
    }
    const SalesState &state = m_controller->state();
    // Finalizing needs at least one line and a partner whose name is not just whitespace. The busy
    // check above also turns the action off while a finalization is running.
    return !state.partnerLines.isEmpty() && !state.selectedPartner.value_or(QString()).trimmed().isEmpty();
}

// Brings everything but the expense rows up to date from the controller's state. It runs on each
// changed signal and also when m_busy or the edited line changes, because the enabled controls,
// the finalize action and the row highlight depend on those two members and not on the state.
void PartnerSection::refresh() {
    if (!m_controller) {
        return;
    }
    const SalesState &state = m_controller->state();
    const PartnerSimulationTotals totals = simulation();
    double quantity = 0;
    for (const PartnerLine &line : state.partnerLines) {
        quantity += line.quantity;
    }

    const QString partner = state.selectedPartner.value_or(QString()).trimmed();
    SummaryInfoPanelData summary;
    summary.orderLabel = u"Pedido"_s;
    summary.orderValue = sales_format::formatOrderNumber(state.nextOrderNumber);
    summary.counterpartyLabel = u"Sócio"_s;
    summary.counterpartyValue = partner.isEmpty() ? u"Não selecionado"_s : partner;
    summary.totalLabel = u"Lucro bruto"_s;
    summary.totalValue = formatOperationMoney(state.partnerGrossProfit());
    summary.itemCount = int(state.partnerLines.size());
    summary.totalWeight = quantity;
    // The panel is set again only when it would show something else, so a step of the share, which
    // leaves these values alone, does not touch it.
    if (!summary.showsLike(m_summary->data())) {
        m_summary->setData(summary);
    }

    const QString percent = partnerSharePercentText(state.partnerShare);
    m_shareLabel->setText(u"Participação do sócio: "_s + percent + u'%');
    {
        // The slider holds whole percents while the share may be finer. A share of 0.334 puts the
        // handle at 33; without the blocker that move would emit valueChanged and write 0.33 back
        // over the share in force.
        const QSignalBlocker blocking(m_slider);
        m_slider->setValue(int(std::lround(state.partnerShare * 100)));
    }
    m_slider->setToolTip(percent + u'%');
    // The field is rewritten only when the share in force reads differently from what was last put
    // there. A refresh for another reason therefore leaves a half-typed percentage alone, and
    // clearing m_shownPercent forces the rewrite after Enter.
    if (percent != m_shownPercent) {
        m_shownPercent = percent;
        m_percentField->setText(percent);
    }
    const QList<double> values = partnerMetricValues(totals);
    for (qsizetype i = 0; i < m_metrics.size(); ++i) {
        m_metrics.at(i)->setText(partnerMetricStyles().at(i).label + u": "_s + formatOperationMoney(values.at(i)));
    }
    m_slider->setEnabled(!m_busy);
    m_addExpense->setEnabled(!m_busy);
    // Expense rows are rebuilt only when the expenses change, so the buttons already there must be
    // switched here when the busy state changes. Rows built while busy get the same state in
    // refreshExpenses.
    for (QAbstractButton *button : m_expenseList->findChildren<QAbstractButton *>()) {
        button->setEnabled(!m_busy);
    }

    refreshRows(state, totals);
    m_form->setTotals(state.partnerLines.size(), quantity);
    const QPointer<PartnerSection> self(this);
    // An empty function tells the form that there is nothing to finalize. The condition is tested
    // again at the click, since the stored action may be older than the present state.
    m_form->setFinalizeAction(canFinalize() ? std::function<void()>([self] {
        if (self && self->canFinalize()) {
            spawn(self->finalizePartner());
        }
    })
                                            : std::function<void()>());
}

void PartnerSection::refreshRows(const SalesState &state, const PartnerSimulationTotals &totals) {
    // The costs are read by index below, so there must be one for each line, in the order of the
    // lines. They depend on the totals as a whole, expenses included, and are therefore not part
    // of the cached texts.
    const QList<double> costs = partnerLineEffectiveCosts(state.partnerLines, totals);
    const QPointer<PartnerSection> self(this);
    const QPointer<SalesController> controller(m_controller);
    // Answers true, after telling the operator why, while a finalization is running. onDelete has
    // no busy check of its own and relies on the table asking this first; handleEdit checks once
    // more.
    const auto hold = [self] {
        if (!self || !self->m_busy) {
            return false;
        }
        self->showMessage(kPartnerFinalizeRunning);
        return true;
    };
    const int decimals = SalesMobileSpecialPreferences::quantityDecimalPlaces();
    // The cache is keyed by line id and keeps entries of removed lines until it outgrows this
    // bound. With 10 lines it may hold 36 entries; the 37th makes the next refresh clear it and
    // format the present lines anew.
    if (m_rowTexts.size() > state.partnerLines.size() * 2 + 16) {
        m_rowTexts.clear();  // lines that went long ago
    }
    QList<LineRowData> rows;
    rows.reserve(state.partnerLines.size());
    for (qsizetype i = 0; i < state.partnerLines.size(); ++i) {
        const PartnerLine &line = state.partnerLines.at(i);
        LineRowData row;
        row.title = line.material;
        row.isEditing = m_editingLineId == line.id;
        // What depends on the line alone is formatted again only when the
        // line, the catalogue or the decimals changed: a step of the share
        // changes the effective costs only.
        CachedRowTexts &texts = m_rowTexts[line.id];
        // The catalogue is compared by shared storage, not item by item, which stays cheap for a
        // long list. The copy kept in the entry holds that storage alive, so another catalogue
        // cannot turn up at the same address and pass for the old one. An equal but separate list
        // only costs one more formatting.
        if (!(texts.line == line) || texts.decimals != decimals || !texts.materials.isSharedWith(state.materials)) {
            texts.line = line;
            texts.decimals = decimals;
            texts.materials = state.materials;
            texts.quantity = sales_format::formatDisplayQuantityDouble(line.quantity) + u' ' +
                             sales_format::resolveMaterialUnitFromCatalog(state.materials, line.materialId,
                                                                          line.material);
            texts.prices = u"Compra: "_s + formatOperationMoney(line.purchaseUnitPrice) + u" | Venda: "_s +
                           formatOperationMoney(line.saleUnitPrice);
            texts.grossProfit = formatOperationMoney(partnerLineGrossProfit(line));
        }
        row.quantityText = texts.quantity;
        row.unitPriceText = texts.prices;
        row.totalLabel = u"Lucro bruto: "_s;
        row.totalText = texts.grossProfit;
        row.profitLabel = u"Custo efetivo: "_s;
        row.profitText = formatOperationMoney(costs.at(i));
        row.rowKey = u"partner-"_s + line.id;
        row.holdChange = hold;
        // The callbacks keep the id and not the index or the line, because lines can be added,
        // removed or changed between this refresh and the click.
        const QString id = line.id;
        row.onDelete = [controller, id] {
            if (controller) {
                controller->removePartnerLine(id);
            }
        };
        row.onEdit = [self, controller, id] {
            if (!self || !controller) {
                return;
            }
            // The line is looked up again so that the form gets its present values. When it was
            // removed meanwhile, the loop finds nothing and the click has no effect.
            for (const PartnerLine &current : controller->state().partnerLines) {
                if (current.id == id) {
                    self->handleEdit(current);
                    return;
                }
            }
        };
        rows.append(std::move(row));
    }
    m_table->setRows(std::move(rows));
}

void PartnerSection::refreshExpenses() {
    // takeAt hands over the layout item but not its widget, so the two are disposed of separately.
    while (QLayoutItem *item = m_expenseLayout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            // The rebuild can be set off by a click on a button in one of these rows, so the row
            // is not deleted at once but when control is back in the event loop. It is hidden
            // right away because it would otherwise stay visible until then.
            widget->deleteLater();
            widget->hide();
        }
        delete item;
    }
    const QList<PartnerExpenseEntry> expenses =
        m_controller ? m_controller->partnerExpenses() : QList<PartnerExpenseEntry>{};
    if (expenses.isEmpty()) {
        auto *empty = new QLabel(kNoExpenses, m_expenseList);
        empty->setObjectName(u"partnerExpenseText"_s);
        m_expenseLayout->addWidget(empty);
        return;
    }
    const QPointer<PartnerSection> self(this);
    for (const PartnerExpenseEntry &expense : expenses) {
        auto *row = new QWidget(m_expenseList);
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto *texts = new QVBoxLayout;
        auto *title = new QLabel(expense.type + u" · "_s + expense.description, row);
        // The object name marks the title for expenseTexts, which searches for it by that name.
        // The amount label below carries none and is therefore not picked up.
        title->setObjectName(u"partnerExpenseText"_s);
        title->setTextFormat(Qt::PlainText);
        texts->addWidget(title);
        texts->addWidget(new QLabel(formatOperationMoney(expense.amount), row));
        line->addLayout(texts, 1);
        auto *edit = new QToolButton(row);
        edit->setIcon(QuarvIcon(QuarvGlyph::edit).toQIcon(18, palette().color(QPalette::ButtonText)));
        edit->setToolTip(u"Editar despesa"_s);
        edit->setAccessibleName(u"Editar despesa"_s);
        // The entry is captured by value, so the dialog opens with the expense as it was when this
        // row was built. A change of the expenses rebuilds the rows and with them these copies.
        connect(edit, &QToolButton::clicked, this, [self, expense] {
            if (self) {
                spawn(self->openExpenseDialog(expense));
            }
        });
        auto *remove = new QToolButton(row);
        remove->setIcon(QuarvIcon(QuarvGlyph::deleteOutline).toQIcon(18, palette().color(QPalette::ButtonText)));
        remove->setToolTip(u"Remover despesa"_s);
        remove->setAccessibleName(u"Remover despesa"_s);
        connect(remove, &QToolButton::clicked, this, [self, id = expense.id] {
            if (self) {
                self->removeExpense(id);
            }
        });
        // refresh switches only the buttons that exist when it runs, so a row made in the middle
        // of a finalization has to start out disabled.
        edit->setEnabled(!m_busy);
        remove->setEnabled(!m_busy);
        line->addWidget(edit);
        line->addWidget(remove);
        m_expenseLayout->addWidget(row);
    }
}

QStringList PartnerSection::metricTexts() const {
    QStringList texts;
    for (const QLabel *chip : m_metrics) {
        texts.append(chip->text());
    }
    return texts;
}

QStringList PartnerSection::expenseTexts() const {
    QStringList texts;
    for (int i = 0; i < m_expenseLayout->count(); ++i) {
        QWidget *widget = m_expenseLayout->itemAt(i)->widget();
        if (!widget) {
            continue;
        }
        // The layout holds either the single label of an empty list, which is the text itself, or
        // one container per expense, in which the title is found by its object name.
        auto *label = qobject_cast<QLabel *>(widget);
        if (!label) {
            label = widget->findChild<QLabel *>(u"partnerExpenseText"_s);
        }
        if (label) {
            texts.append(label->text());
        }
    }
    return texts;
}

// The tooltip is the key by which the edit and remove buttons are told apart, and the result
// follows the order of the expenses. The label of an empty list has no buttons and adds nothing.
QList<QAbstractButton *> PartnerSection::expenseButtons(const QString &toolTip) const {
    QList<QAbstractButton *> buttons;
    for (int i = 0; i < m_expenseLayout->count(); ++i) {
        QWidget *widget = m_expenseLayout->itemAt(i)->widget();
        if (!widget) {
            continue;
        }
        for (QAbstractButton *button : widget->findChildren<QAbstractButton *>()) {
            if (button->toolTip() == toolTip) {
                buttons.append(button);
            }
        }
    }
    return buttons;
}

void PartnerSection::showMessage(const QString &text) { QuarvFeedback::showInfoSnack(this, text); }

// The refresh is needed with the flag: it disables or enables the slider and the expense buttons
// and gives or takes away the finalize action.
void PartnerSection::setBusy(bool busy) {
    m_busy = busy;
    refresh();
}

// Passing none ends the editing. The rows compare their id with this member when they are built,
// so the refresh is what moves the highlight.
void PartnerSection::setEditingLineId(std::optional<QString> id) {
    m_editingLineId = std::move(id);
    refresh();
}

// ----- lines -----

bool PartnerSection::submitLine(const QString &material, double quantity, double purchaseUnitPrice,
                                double saleUnitPrice, const std::optional<QString> &lineId) {
    if (!m_controller) {
        return false;
    }
    // The lines being recorded are the ones sent; a change now would be
    // emptied with them once the service stored the order.
    if (m_busy) {
        showMessage(kPartnerFinalizeRunning);
        return false;
    }
    // The typed text must match an entry of the catalogue. The line then takes the name from the
    // catalogue, not the text as it was typed.
    const std::optional<MaterialItem> found = findMaterialByInput(m_controller->state().materials, material);
    if (!found) {
        showMessage(kUnknownMaterial);
        return false;
    }
    bool isNumber = false;
    // The catalogue id is text, while the line takes a number or none: " 42 " becomes 42, and an
    // empty or non-numeric id such as "A12" leaves the line with its material name alone.
    const qint64 id = found->id.trimmed().toLongLong(&isNumber);
    const std::optional<qint64> materialId = isNumber ? std::optional<qint64>(id) : std::nullopt;
    // A line id means that an existing line is being edited; without one a new line is added. Both
    // ways end the editing session afterwards.
    if (lineId) {
        m_controller->updatePartnerLine(*lineId, found->name, materialId, purchaseUnitPrice, quantity, saleUnitPrice);
    } else {
        m_controller->addPartnerLine(found->name, materialId, purchaseUnitPrice, quantity, saleUnitPrice);
    }
    setEditingLineId(std::nullopt);
    return true;
}

void PartnerSection::handleEdit(const PartnerLine &line) {
    if (m_busy) {
        showMessage(kPartnerFinalizeRunning);
        return;
    }
    // The form is filled before the id is set, since setting it refreshes the whole section and
    // marks the row as being edited.
    m_form->populate(line);
    setEditingLineId(line.id);
}

// ----- partner -----

QCoro::Task<> PartnerSection::openPartnerPicker() {
    const QPointer<PartnerSection> self(this);
    const QPointer<SalesController> controller(m_controller);
    if (!controller) {
        co_return;
    }
    if (m_busy) {
        showMessage(kPartnerFinalizeRunning);
        co_return;
    }
    SelectionDialogOptions<QString> options;
    options.pageSize = 50;
    options.createButtonLabel = u"Cadastrar sócio"_s;
    // The registration dialog gives back the partner to select, so creating one and picking one
    // end in the same code below.
    options.onCreateAndSelect = [](QWidget *context) { return openPartnerRegistrationModal(context); };
    options.reloadItems = [controller]() -> QCoro::Task<QStringList> {
        if (!controller) {
            co_return QStringList();
        }
        auto again = controller->fetchPartners();
        co_return co_await std::move(again);
    };
    // The controller is passed as a parameter and not captured. This lambda is a temporary that
    // ends with the statement, while its coroutine may still be waiting; parameters are copied
    // into the coroutine's frame, captures are not.
    auto loading = [](QPointer<SalesController> owner) -> QCoro::Task<QList<QString>> {
        if (!owner) {
            co_return QList<QString>();
        }
        auto names = owner->fetchPartners();
        co_return co_await std::move(names);
    }(controller);
    auto picking = showSelectionDialog<QString>(self, std::move(loading), u"Selecionar sócio"_s, std::move(options));
    const std::optional<QString> picked = co_await std::move(picking);
    // Three things end the task quietly: the view was closed, the session ended, or the dialog was
    // left without a choice. The partner selected before then stays.
    if (!self || !controller || !picked) {
        co_return;
    }
    // The check at the top is repeated because a finalization may have started while the dialog
    // was open, and the partner must not change under an order being sent.
    if (self->m_busy) {
        self->showMessage(kPartnerFinalizeRunning);
        co_return;
    }
    controller->selectPartner(*picked);
    // The reload is spawned and not awaited, so this task ends without waiting for it and the
    // selection already stands while it runs.
    spawn(controller->loadInitialData(true));
}

// ----- cancelling -----

QCoro::Task<> PartnerSection::cancelPartner() {
    const QPointer<PartnerSection> self(this);
    if (m_busy) {
        showMessage(kPartnerFinalizeRunning);
        co_return;
    }
    QString question = u"Deseja cancelar e limpar todos os campos?"_s;
    // A stored order deleted for its rewrite, neither written again nor put
    // back: cancelling now leaves it deleted.
    if (const std::optional<QString> deleted = m_controller ? m_controller->partnerOrderLeftDeleted() : std::nullopt) {
        question = u"O pedido "_s + *deleted + u" foi excluído para ser gravado de novo e ainda não foi gravado. "
                                               u"Se cancelar, ele ficará excluído. "_s +
                   question;
    }
    auto asking = confirmOperationCancel(this, question);
    const bool confirmed = co_await std::move(asking);
    if (!self || !confirmed) {
        co_return;
    }
    // A finalization that began while the question was open wins: the operation being sent must
    // not be emptied under it.
    if (self->m_busy) {
        self->showMessage(kPartnerFinalizeRunning);
        co_return;
    }
    // Only the partner operation: the purchase and the sale keep their lines.
    if (self->m_controller) {
        self->m_controller->cancelPartnerFlow();
    }
    // The controller does not know what is typed in the form, so the fields and the edited line
    // are reset here as well.
    self->m_form->clear();
    self->setEditingLineId(std::nullopt);
    self->showMessage(kCancelledMessage);
}

// ----- expenses -----

QCoro::Task<> PartnerSection::openExpenseDialog(std::optional<PartnerExpenseEntry> expense) {
    const QPointer<PartnerSection> self(this);
    if (m_busy) {
        co_return;
    }
    auto asking = openPartnerExpenseDialog(this, std::move(expense));
    const std::optional<PartnerExpenseEntry> entry = co_await std::move(asking);
    // Leaving the dialog without an entry changes nothing.
    if (!self || !entry || !self->m_controller) {
        co_return;
    }
    self->m_controller->savePartnerExpense(*entry);
}

// The rows are not touched here; they go when the controller reports the changed expenses and
// refreshExpenses rebuilds the list.
void PartnerSection::removeExpense(const QString &id) {
    if (m_controller && !m_busy) {
        m_controller->removePartnerExpense(id);
    }
}

// ----- finalizing -----

QJsonObject PartnerSection::buildSimulationPayload(const SalesState &state,
                                                   const QList<PartnerExpenseEntry> &expenses,
                                                   const PartnerSimulationTotals &totals) {
    return partnerSimulationPayload(state.partnerShare, totals, expenses);
}

QCoro::Task<> PartnerSection::finalizePartner() {
    const QPointer<PartnerSection> self(this);
    if (m_busy) {
        co_return;
    }
    auto confirming = UnidadeOperacionalGuard::confirmWriteContext(u"finalizar esta operação com sócio"_s, this);
    const bool allowed = co_await std::move(confirming);
    // The flag is not yet set while the confirmation is open, so a second call can get this far
    // too. The first one to continue sets m_busy, and the other stops here; otherwise the
    // operation would be submitted twice.
    if (!self || !allowed || self->m_busy) {
        co_return;
    }
    self->setBusy(true);
    // runFinalize catches what the submission and the receipt throw and turns it into messages, so
    // control returns here after either failure and the controls are released. The busy state thus
    // also covers the receipt dialog and the preview.
    auto running = self->runFinalize();
    co_await std::move(running);
    if (self) {
        self->setBusy(false);
    }
}

// Works in two stages with different rules for failure. Until the service has stored the order, an
// error leaves the operation as it is so that it can be tried again; after that, an error concerns
// only the receipt and never reports the order as unrecorded.
QCoro::Task<> PartnerSection::runFinalize() {
    const QPointer<PartnerSection> self(this);
    const QPointer<SalesController> controller(m_controller);
    if (!controller) {
        co_return;
    }
    // The operation as it is sent: the receipt is made of it, also after the
    // controller emptied the operation.
    const SalesState before = controller->state();
    const QList<PartnerExpenseEntry> expenses = controller->partnerExpenses();
    // The totals come from the copied lines and expenses, not from simulation(), so the payload,
    // the submitted expenses and the receipt footer all rest on the same figures.
    const PartnerSimulationTotals totals =
        computePartnerSimulation(before.partnerLines, before.partnerShare, expenses);
    const QJsonObject payload = buildSimulationPayload(before, expenses, totals);

    std::optional<OrderSubmissionResult> stored;
    QString failure;
    try {
        auto submitting = controller->finalizePartnerTransaction(partnerExpensesJson(expenses), payload);
        stored = co_await std::move(submitting);
    } catch (const SalesSubmissionException &error) {
        failure = error.message();
    } catch (const std::exception &error) {
        partnerLog().warning(u"Partner finalize error: "_s, QString::fromUtf8(error.what()));
        failure = kFinalizeFailed;
    } catch (...) {
        partnerLog().warning(u"Partner finalize error: "_s, u"unknown"_s);
        failure = kFinalizeFailed;
    }
    if (!stored) {
        // Nothing was stored: the lines, the partner and the expenses stay.
        if (self) {
            self->showMessage(failure);
        }
        co_return;
    }

    // Stored: from here on the operator is told the number whatever becomes
    // of the receipt, and nobody records the operation again.
    const OrderSubmissionResult result = *stored;
    if (self) {
        self->m_form->clear();
        // The member is reset directly, without the refresh of setEditingLineId, because
        // finalizePartner refreshes when it ends the busy state.
        self->m_editingLineId.reset();
    }
    // This text is complete before the receipt is begun. If offerReceipt stops early, the operator
    // still gets the order number.
    QString message = partnerStoredMessage(result.orderNumber, result.authenticationCode);
    QString receiptFailure;
    try {
        auto offering = offerReceipt(before, result, totals, &message);
        co_await std::move(offering);
    } catch (const std::exception &error) {
        partnerLog().warning(u"Partner print error: "_s, QString::fromUtf8(error.what()));
        receiptFailure = userFacingError(error);
    } catch (...) {
        partnerLog().warning(u"Partner print error: "_s, u"unknown"_s);
        receiptFailure = defaultErrorFallback();
    }
    // The failure text replaces the whole message, including a legacy code or a suffix added
    // before the error, but still opens with the number of the stored order.
    if (!receiptFailure.isEmpty()) {
        message = u"Operação com sócio registrada (pedido "_s + QString::number(result.orderNumber) +
                  u"), mas o cupom falhou: "_s + receiptFailure;
    }
    // With the view gone and no active window either, the message is not shown; the order is
    // stored all the same.
    if (self) {
        self->showMessage(message);
    } else if (QWidget *window = QApplication::activeWindow()) {
        // The view was switched meanwhile: the window still says it.
        QuarvFeedback::showInfoSnack(window, message);
    }
}

// The operation, the answer and the totals are taken by value, so the coroutine keeps its own
// copies across the waits. The message is a pointer into runFinalize's frame, which stays alive
// because that coroutine awaits this one. Exceptions are left to it as well.
QCoro::Task<> PartnerSection::offerReceipt(SalesState before, OrderSubmissionResult result,
                                           PartnerSimulationTotals totals, QString *message) {
    const QPointer<PartnerSection> self(this);
    // The stored order is read back for what the answer may lack: the legacy code and the name of
    // the counterparty.
    auto readingExtras = fetchCouponExtras(SalesLocalDataSource(), result.orderNumber);
    const CouponExtras extras = co_await std::move(readingExtras);
    auto loadingSettings = CouponPreferences::loadReceiptBuilderSettings();
    co_await std::move(loadingSettings);
    auto loadingDecimals = SalesMobileSpecialPreferences::ensureLoaded();
    co_await std::move(loadingDecimals);
    // Without the view there is no window to ask in, so the receipt is skipped and the caller's
    // message stays as it was.
    if (!self) {
        co_return;
    }
    // The code read back from the stored order goes before the one in the answer, both in the
    // message and in the receipt.
    const std::optional<QString> code =
        extras.authenticationCode ? extras.authenticationCode : result.authenticationCode;
    *message = partnerStoredMessage(result.orderNumber, code);

    PartnerCouponFields fields;
    fields.authenticationCode = code;
    fields.counterpartyName = extras.counterpartyName;
    fields.operatorName = resolveCouponOperatorName(AppScope::root());
    fields.simulation = totals;
    CupomRequest request;
    request.orderNumber = QString::number(result.orderNumber);
    // The receipt uses the state copied before the submission, since the controller's own state
    // may already be empty. The header lines and the custom footer stay unset in the fields and so
    // come from the saved settings.
    request.data = buildPartnerCouponData(before, result, formatOperationMoney, fields);
    request.documentType = CupomDocumentoTipo::pedido;
    // The footer carries the recorded split: it is printed as made.
    request.keepFooterMessage = true;

    // None, as well as an action other than print or preview, falls through both branches below:
    // no receipt is made and the message only reports the stored order.
    std::optional<CouponAction> action;
    if (self->m_hooks.askCouponAction) {
        auto asking = self->m_hooks.askCouponAction(self);
        action = co_await std::move(asking);
    } else {
        auto asking = askCouponAction(self);
        action = co_await std::move(asking);
    }
    if (!self) {
        co_return;
    }
    if (action == CouponAction::print) {
        auto printing = CupomService().imprimir(request);
        const bool printed = co_await std::move(printing);
        // A print that ends without success and without an exception adds nothing to the message;
        // an exception makes runFinalize report the failed receipt instead.
        if (printed) {
            *message += kPrinted;
        }
    } else if (action == CouponAction::preview) {
        auto preparing = CupomService().preparar(request);
        CupomResolved resolved = co_await std::move(preparing);
        // Preparing the receipt waits as well, and the preview needs the view as its parent, so
        // the view is checked once more before it opens.
        if (!self) {
            co_return;
        }
        partnerLog().info(u"Sales: pushing preview to root navigator for partner "_s +
                          QString::number(result.orderNumber));
        const QString title = u"Comprovante - Pedido "_s + QString::number(result.orderNumber);
        if (self->m_hooks.openPreview) {
            auto opening = self->m_hooks.openPreview(self, std::move(resolved), title);
            co_await std::move(opening);
        } else {
            PdfPreviewScreen::Options options;
            options.title = title;
            options.couponData = std::move(resolved.data);
            options.format = resolved.format;
            options.layoutSettings = std::move(resolved.layout);
            options.showFormatSelector = true;
            options.showTemplateSelector = true;
            auto opening = PdfPreviewScreen::open(self, std::move(options));
            co_await std::move(opening);
        }
        *message += kPreviewed;
    }
}

}  // namespace qv
