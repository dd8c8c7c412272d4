/*
 * Shows the audit log with its filters and keeps the widgets in step with the controller's state.
 * User input goes to the controller; its changed signal brings control back to sync, which writes
 * the state into the widgets and picks the page to show. The filter widgets are created once and
 * laid out again by arrangeFilters when the window crosses the compact width, where they sit in a
 * sliding drawer. Cards are rebuilt only when the version of the items changes. Details and dates
 * open through coroutines that check the controller before using it.
 */
#include "presentation/features/administracao/view/audit_log_tab.h"

#include "core/async/guarded.h"
#include "core/async/spawn.h"
#include "core/clock/clock.h"
#include "core/state/app_scope.h"
#include "core_ui/theme/app_colors.h"
#include "presentation/features/administracao/controller/audit_log_controller.h"
#include "presentation/features/administracao/state/audit_record_texts.h"
#include "presentation/features/administracao/widgets/audit_record_card.h"
#include "presentation/features/administracao/widgets/audit_record_detail_view.h"
#include "presentation/widgets/date_picker/pt_br_date_picker.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/paint/quarv_icon.h"
#include "presentation/widgets/paint/quarv_progress_ring.h"
#include "presentation/widgets/paint/text_style.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QTransform>
#include <QVBoxLayout>

namespace qv {

using namespace Qt::StringLiterals;

namespace {

const QString kAuditTabFiltros = u"Filtros"_s;
const QString kAuditTabFiltrosRecolhidos = u"Filtros recolhidos"_s;
const QString kAuditTabNotaDesktop = u"A lista atualiza sozinha ao mudar os filtros."_s;
const QString kAuditTabNotaCompacta = u"Ajuste e toque em Aplicar para ver a lista."_s;
const QString kAuditTabDataInicial = u"Data inicial"_s;
const QString kAuditTabDataFinal = u"Data final"_s;

QLabel *auditTabCentredText(const QString &text, const QColor &color, QWidget *parent) {
    QLabel *label = plainTextLabel(text, 14, color, parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// Reparents the control to the new box, which is why the combo boxes and the line edit can be
// created without a parent.
QWidget *auditTabLabelled(const QString &label, QWidget *control, QWidget *parent) {
    auto *box = new QWidget(parent);
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(plainTextLabel(label, 12, AppColors::current().onSurfaceVariant, box));
    control->setParent(box);
    column->addWidget(control);
    return box;
}

// One glyph serves both states: turned by 180 degrees it points up for the open drawer.
QPixmap auditTabArrowPixmap(bool up) {
    QPixmap pixmap = QuarvIcon(QuarvGlyph::arrowDropDown).pixmap(24, AppColors::current().onSurfaceVariant);
    return up ? pixmap.transformed(QTransform().rotate(180)) : pixmap;
}

}  // namespace

// The outer stack holds the notice at index 0 and the content at index 1, the numbers refreshRight
// and showsNoPermission use. The filters aren't laid out here: the tab may not be in its window
// yet, so the first resize or show does that.
AuditLogTab::AuditLogTab(AuditLogController *controller, QWidget *parent) : QWidget(parent), m_controller(controller) {
    const AppColors &colors = AppColors::current();
    setObjectName(u"auditLogTab"_s);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_rightPages = new QStackedWidget(this);
    outer->addWidget(m_rightPages);

    auto *denied = new QWidget(m_rightPages);
    auto *deniedLayout = new QVBoxLayout(denied);
    deniedLayout->setContentsMargins(24, 24, 24, 24);
    m_noPermission = auditTabCentredText(AuditLogTexts::kSemPermissao, colors.onSurfaceVariant, denied);
    m_noPermission->setObjectName(u"auditNoPermission"_s);
    deniedLayout->addWidget(m_noPermission, 1);
    m_rightPages->addWidget(denied);

    m_content = new QWidget(m_rightPages);
    auto *column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_count = plainTextLabel(QString(), 16, colors.onSurface, m_content, true);
    m_count->setObjectName(u"auditCount"_s);
    m_count->setWordWrap(false);
    header->addWidget(m_count);
    m_ring = new QuarvProgressRing(18, colors.primary, m_content);
    header->addWidget(m_ring);
    m_refresh = new QToolButton(m_content);
    m_refresh->setObjectName(u"auditRefresh"_s);
    m_refresh->setAutoRaise(true);
    m_refresh->setToolTip(u"Atualizar lista"_s);
    m_refresh->setIcon(QuarvIcon(QuarvGlyph::refresh).toQIcon(20, colors.onSurfaceVariant));
    m_refresh->setIconSize(QSize(20, 20));
    // The controller is tested inside the handlers because the tab can be built without one and
    // may outlive it.
    connect(m_refresh, &QToolButton::clicked, this, [this] {
        if (m_controller) {
            m_controller->recarregar();
        }
    });
    header->addWidget(m_refresh);
    header->addStretch(1);
    column->addLayout(header);
    column->addWidget(plainTextLabel(AuditLogTexts::kNota, 13, colors.onSurfaceVariant, m_content));

    buildFilters();
    column->addWidget(m_filterCard);

    // The inner stack has four pages: loading, error, cards and a plain message. sync picks among
    // them by widget, so their order here carries no meaning.
    m_listPages = new QStackedWidget(m_content);
    m_loadingPage = new QWidget(m_listPages);
    auto *loading = new QVBoxLayout(m_loadingPage);
    loading->addWidget(new QuarvProgressRing(36, colors.primary, m_loadingPage), 0, Qt::AlignCenter);
    m_listPages->addWidget(m_loadingPage);

    m_errorPage = new QWidget(m_listPages);
    auto *error = new QVBoxLayout(m_errorPage);
    error->addStretch(1);
    m_errorText = auditTabCentredText(QString(), colors.onSurface, m_errorPage);
    m_errorText->setObjectName(u"auditError"_s);
    error->addWidget(m_errorText);
    error->addSpacing(12);
    auto *retry = new QuarvDialogSecondaryButton({.label = u"Tentar de novo"_s,
                                                  .onPressed =
                                                      [this] {
                                                          if (m_controller) {
                                                              m_controller->recarregar();
                                                          }
                                                      }},
                                                 m_errorPage);
    retry->setObjectName(u"auditRetry"_s);
    error->addWidget(retry, 0, Qt::AlignCenter);
    error->addStretch(1);
    m_listPages->addWidget(m_errorPage);

    m_scroll = new QScrollArea(m_listPages);
    m_scroll->setObjectName(u"auditList"_s);
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Created without a parent because setWidget below hands it to the scroll area, which then
    // owns it.
    m_cardsBox = new QWidget;
    m_cardsLayout = new QVBoxLayout(m_cardsBox);
    m_cardsLayout->setContentsMargins(0, 0, 4, 0);
    m_cardsLayout->setSpacing(8);
    // The stretch at the end keeps a short list at the top. It is an item without a widget, which
    // cards() and rebuildCards allow for.
    m_cardsLayout->addStretch(1);
    m_scroll->setWidget(m_cardsBox);
    m_listPages->addWidget(m_scroll);

    m_message = auditTabCentredText(QString(), colors.onSurfaceVariant, m_listPages);
    m_message->setObjectName(u"auditMessage"_s);
    m_listPages->addWidget(m_message);
    column->addWidget(m_listPages, 1);
    m_rightPages->addWidget(m_content);

    if (m_controller) {
        connect(m_controller, &AuditLogController::changed, this, &AuditLogTab::sync);
    }
    // The right is settled before the first sync. Without a controller the notice page stays up
    // and sync returns at once.
    refreshRight();
    sync();
}

// Creates the widgets of both arrangements, wide and compact; arrangeFilters later decides which
// are placed and visible. m_content must exist by then, as it is the parent of the card.
void AuditLogTab::buildFilters() {
    const AppColors &colors = AppColors::current();
    m_filterCard = new QFrame(m_content);
    m_filterCard->setObjectName(u"auditFilters"_s);
    m_filterCard->setStyleSheet(u"QFrame#auditFilters { background: %1; border: 1px solid %2; border-radius: 12px; }"_s
                                    .arg(colors.surfaceContainerLow.name(), colors.outlineVariant.name()));
    m_filterLayout = new QVBoxLayout(m_filterCard);
    m_filterLayout->setContentsMargins(14, 12, 14, 12);
    m_filterLayout->setSpacing(8);

    // The compact drawer's header.
    m_drawerHeader = new QWidget(m_filterCard);
    m_drawerHeader->setObjectName(u"auditFilterDrawerHeader"_s);
    m_drawerHeader->setCursor(Qt::PointingHandCursor);
    // Strong focus lets the header be reached by Tab as well as by click, so the keys handled in
    // eventFilter can get to it.
    m_drawerHeader->setFocusPolicy(Qt::StrongFocus);
    m_drawerHeader->installEventFilter(this);
    auto *drawerRow = new QHBoxLayout(m_drawerHeader);
    drawerRow->setContentsMargins(0, 0, 0, 0);
    auto *handle = new QLabel(m_drawerHeader);
    handle->setPixmap(QuarvIcon(QuarvGlyph::menu).pixmap(20, colors.onSurfaceVariant));
    drawerRow->addWidget(handle, 0, Qt::AlignTop);
    auto *drawerTexts = new QVBoxLayout;
    drawerTexts->setSpacing(2);
    m_drawerTitle = plainTextLabel(kAuditTabFiltrosRecolhidos, 15, colors.onSurface, m_drawerHeader, true);
    drawerTexts->addWidget(m_drawerTitle);
    m_drawerSummary = plainTextLabel(QString(), 12, colors.onSurfaceVariant, m_drawerHeader);
    m_drawerSummary->setObjectName(u"auditFilterSummary"_s);
    // Limits the summary to about two lines: with a line spacing of 15 pixels the maximum is 15 *
    // 2 + 2 = 32.
    m_drawerSummary->setMaximumHeight(m_drawerSummary->fontMetrics().lineSpacing() * 2 + 2);
    drawerTexts->addWidget(m_drawerSummary);
    drawerRow->addLayout(drawerTexts, 1);
    m_drawerArrow = new QLabel(m_drawerHeader);
    drawerRow->addWidget(m_drawerArrow, 0, Qt::AlignVCenter);
    m_filterLayout->addWidget(m_drawerHeader);

    m_desktopTitle = plainTextLabel(kAuditTabFiltros, 15, colors.onSurface, m_filterCard, true);
    m_filterLayout->addWidget(m_desktopTitle);
    m_desktopNote = plainTextLabel(kAuditTabNotaDesktop, 12, colors.onSurfaceVariant, m_filterCard);
    m_filterLayout->addWidget(m_desktopNote);

    m_filterRows = new QWidget(m_filterCard);
    m_filterLayout->addWidget(m_filterRows);
    // The compact drawer opens and closes in a 200 ms slide.
    m_drawer = new QPropertyAnimation(m_filterRows, "maximumHeight", this);
    m_drawer->setDuration(200);
    m_drawer->setEasingCurve(QEasingCurve::InOutCubic);
    m_compactNote = plainTextLabel(kAuditTabNotaCompacta, 12, colors.onSurfaceVariant, m_filterRows);

    m_area = new QComboBox;
    m_area->setObjectName(u"auditAreaFilter"_s);
    // The item data carries the filter value, while the label is just what the user reads. The
    // empty string stands for no filter, and sync finds the item by the same data.
    m_area->addItem(u"Todas"_s, QString());
    for (const QString &tabela : AuditLogTexts::tabelasFiltro()) {
        m_area->addItem(AuditRecordTexts::rotuloArea(tabela), tabela);
    }
    // activated is emitted for a choice by the user and not for setCurrentIndex, so sync can
    // select an item without calling the controller back.
    connect(m_area, &QComboBox::activated, this, [this](int index) {
        if (m_controller) {
            m_controller->setTabela(m_area->itemData(index).toString());
        }
    });
    m_areaField = auditTabLabelled(u"Área"_s, m_area, m_filterRows);

    m_tipo = new QComboBox;
    m_tipo->setObjectName(u"auditTipoFilter"_s);
    m_tipo->addItem(u"Todos"_s, QString());
    for (const QString &acao : {u"INSERT"_s, u"UPDATE"_s, u"DELETE"_s}) {
        m_tipo->addItem(AuditRecordTexts::rotuloTipo(acao), acao);
    }
    connect(m_tipo, &QComboBox::activated, this, [this](int index) {
        if (m_controller) {
            m_controller->setAcao(m_tipo->itemData(index).toString());
        }
    });
    m_tipoField = auditTabLabelled(u"Tipo"_s, m_tipo, m_filterRows);

    m_numero = new QLineEdit;
    m_numero->setObjectName(u"auditNumeroFilter"_s);
    m_numero->setPlaceholderText(u"Ex.: 3213"_s);
    m_limparNumero = new QAction(QuarvIcon(QuarvGlyph::close).toQIcon(18, colors.onSurfaceVariant),
                                 u"Limpar número"_s, m_numero);
    m_limparNumero->setToolTip(u"Limpar número"_s);
    m_buscaNumero = new QAction(QuarvIcon(QuarvGlyph::search).toQIcon(18, colors.onSurfaceVariant), QString(), m_numero);
    m_numero->addAction(m_limparNumero, QLineEdit::TrailingPosition);
    m_numero->addAction(m_buscaNumero, QLineEdit::TrailingPosition);
    // The number is cleared in the controller and not in the field; the field follows when sync
    // copies the state into it.
    connect(m_limparNumero, &QAction::triggered, this, [this] {
        if (m_controller) {
            m_controller->limparNumero();
        }
    });
    // textChanged also fires when sync calls setText. m_ignorarNumero blocks that case, so a value
    // coming from the state isn't sent back as if it had been typed.
    connect(m_numero, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (m_ignorarNumero || !m_controller) {
            return;
        }
        m_controller->setNumero(text);
    });
    // Return submits the number explicitly, apart from the setNumero call made on each edit.
    connect(m_numero, &QLineEdit::returnPressed, this, [this] {
        if (m_controller) {
            m_controller->submeterNumero();
        }
    });
    m_numeroFieldBox = auditTabLabelled(u"Número do pedido"_s, m_numero, m_filterRows);

    m_inicio = new QPushButton(kAuditTabDataInicial, m_filterRows);
    m_inicio->setObjectName(u"auditDataInicio"_s);
    // The handler can't await, so spawn starts the coroutine; true selects the start date and
    // false the end date.
    connect(m_inicio, &QPushButton::clicked, this, [this] { spawn(selecionarData(true)); });
    m_fim = new QPushButton(kAuditTabDataFinal, m_filterRows);
    m_fim->setObjectName(u"auditDataFim"_s);
    connect(m_fim, &QPushButton::clicked, this, [this] { spawn(selecionarData(false)); });
    m_limpar = new QPushButton(u"Limpar filtros"_s, m_filterRows);
    m_limpar->setObjectName(u"auditLimparFiltros"_s);
    connect(m_limpar, &QPushButton::clicked, this, [this] {
        if (m_controller) {
            m_controller->limparFiltros();
        }
    });
    // This button belongs to the compact arrangement: arrangeFilters hides it in the wide one.
    m_aplicar = new QuarvDialogPrimaryButton({.label = u"Aplicar"_s,
                                              .onPressed =
                                                  [this] {
                                                      if (m_controller) {
                                                          m_controller->aplicar();
                                                      }
                                                  },
                                              .icon = QuarvIcon(QuarvGlyph::checkCircle)},
                                             m_filterRows);
    m_aplicar->setObjectName(u"auditAplicar"_s);
}

// Measures the whole window and not the tab, and the limit itself counts as compact: a width of
// exactly kCompactWidth gives true.
bool AuditLogTab::isCompact() const {
    const QWidget *w = window();
    return (w ? w->width() : width()) <= kCompactWidth;
}

bool AuditLogTab::showsNoPermission() const { return m_rightPages->currentIndex() == 0; }

// Reads the cards from the layout, so they come in display order; the stretch has no widget and is
// skipped.
QList<AuditRecordCard *> AuditLogTab::cards() const {
    QList<AuditRecordCard *> list;
    for (int i = 0; i < m_cardsLayout->count(); ++i) {
        if (auto *card = qobject_cast<AuditRecordCard *>(m_cardsLayout->itemAt(i)->widget())) {
            list.append(card);
        }
    }
    return list;
}

// Empty while the loading ring or the cards are shown, since those pages carry no text of this
// kind.
QString AuditLogTab::listMessage() const {
    if (m_listPages->currentWidget() == m_message) {
        return m_message->text();
    }
    if (m_listPages->currentWidget() == m_errorPage) {
        return m_errorText->text();
    }
    return {};
}

// Asks the controller for the right anew on each call. It doesn't start a load;
// AdministracaoScreen calls it when the session changes and arranges the load itself.
void AuditLogTab::refreshRight() {
    const bool allowed = m_controller && m_controller->mayView();
    m_rightPages->setCurrentIndex(allowed ? 1 : 0);
}

void AuditLogTab::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    // Lays out again only the first time or when the mode flips, so ordinary resizing inside one
    // mode costs a comparison. sync must follow, because the drawer's height and visibility depend
    // on m_compactShown.
    if (!m_arranged || isCompact() != m_compactShown) {
        arrangeFilters();
        sync();
    }
}

void AuditLogTab::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // The same check on show: the tab may have moved into its window since the last resize, which
    // changes the width isCompact reads.
    if (!m_arranged || isCompact() != m_compactShown) {
        arrangeFilters();
        sync();
    }
}

// Makes the drawer header act as a button: releasing the left mouse button, or pressing Return,
// Enter or Space while it has focus, flips the expanded state in the controller. The drawer itself
// moves when sync sees the new value. Other events, such as Tab, go on to their normal handling.
bool AuditLogTab::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_drawerHeader && m_controller) {
        const bool click = event->type() == QEvent::MouseButtonRelease &&
                           static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton;
        bool key = false;
        if (event->type() == QEvent::KeyPress) {
            const int k = static_cast<QKeyEvent *>(event)->key();
            key = k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Space;
        }
        if (click || key) {
            m_controller->setFiltrosExpandidos(!m_controller->state().filtrosExpandidos);
            // Returning true ends the event here, so the header doesn't handle it a second time.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Moves the same widgets between a single column (compact) and two rows (wide), so typed text and
// selections survive the change of mode.
void AuditLogTab::arrangeFilters() {
    const bool compact = isCompact();
    m_arranged = true;
    m_compactShown = compact;
    // The old layout has to go first, since a widget takes no second layout while it has one.
    // Deleting it also removes its nested rows but leaves the widgets, which belong to
    // m_filterRows. On the first call it is null, and deleting null does nothing.
    delete m_filterRows->layout();
    if (compact) {
        auto *column = new QVBoxLayout(m_filterRows);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        column->addWidget(m_compactNote);
        column->addWidget(m_areaField);
        column->addWidget(m_tipoField);
        column->addWidget(m_numeroFieldBox);
        auto *dates = new QHBoxLayout;
        dates->addWidget(m_inicio, 1);
        dates->addWidget(m_fim, 1);
        column->addLayout(dates);
        column->addWidget(m_limpar);
        column->addWidget(m_aplicar);
        m_aplicar->setFullWidth(true);
    } else {
        auto *column = new QVBoxLayout(m_filterRows);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(8);
        auto *first = new QHBoxLayout;
        first->setSpacing(12);
        first->addWidget(m_areaField, 1);
        first->addWidget(m_tipoField, 1);
        // Stretch 1, 1 and 2 shares the row in quarters: with 800 pixels to divide, about 200 each
        // for area and type and 400 for the number, as far as minimum sizes allow.
        first->addWidget(m_numeroFieldBox, 2);
        column->addLayout(first);
        auto *second = new QHBoxLayout;
        second->setSpacing(12);
        second->addWidget(m_inicio);
        second->addWidget(m_fim);
        second->addStretch(1);
        second->addWidget(m_limpar);
        column->addLayout(second);
    }
    // The note and the Apply button have no place in the wide layout. They are still children of
    // m_filterRows, so unless hidden they would be drawn at a stale position.
    m_compactNote->setVisible(compact);
    m_aplicar->setVisible(compact);
    m_drawerHeader->setVisible(compact);
    m_desktopTitle->setVisible(!compact);
    m_desktopNote->setVisible(!compact);
}

// Copies the whole state into the widgets, so it can run at any time and any number of times. It
// runs on each change of the controller and after a new arrangement, and writes nothing back to
// the controller.
void AuditLogTab::sync() {
    if (!m_controller) {
        return;
    }
    const AuditLogState &s = m_controller->state();
    m_count->setText(AuditLogTexts::textoContagem(s.totalRegistros, s.carregando, s.carregou));
    // The ring and the refresh button take turns in the header, so a reload can't be started from
    // that button while one is running.
    m_ring->setVisible(s.carregando);
    m_refresh->setVisible(!s.carregando);

    const auto select = [](QComboBox *box, const QString &value) {
        // findData gives -1 for a value not in the list, and qMax turns that into 0, the item for
        // no filter.
        const int index = qMax(0, box->findData(value));
        if (box->currentIndex() != index) {
            box->setCurrentIndex(index);
        }
    };
    select(m_area, s.filtros.tabela);
    select(m_tipo, s.filtros.acao);
    // Written only when it differs: calling setText while the user types would send the cursor to
    // the end.
    if (m_numero->text() != s.filtros.numero) {
        m_ignorarNumero = true;
        m_numero->setText(s.filtros.numero);
        m_ignorarNumero = false;
    }
    // Trimmed, so a number made of spaces counts as empty and shows the search icon instead of the
    // clear button.
    const bool temNumero = !s.filtros.numero.trimmed().isEmpty();
    m_limparNumero->setVisible(temNumero);
    m_buscaNumero->setVisible(!temNumero);
    m_inicio->setText(s.filtros.dataInicio ? s.filtros.dataInicio->toString(u"dd/MM/yyyy"_s) : kAuditTabDataInicial);
    m_fim->setText(s.filtros.dataFim ? s.filtros.dataFim->toString(u"dd/MM/yyyy"_s) : kAuditTabDataFinal);
    m_limpar->setEnabled(s.filtros.temFiltroAtivo());

    if (m_compactShown) {
        const bool open = s.filtrosExpandidos;
        m_drawerTitle->setText(open ? kAuditTabFiltros : kAuditTabFiltrosRecolhidos);
        m_drawerSummary->setText(s.filtros.resumoRecolhido());
        m_drawerSummary->setVisible(!open);
        m_drawerArrow->setPixmap(auditTabArrowPixmap(open));
        // m_drawerOpen has three states: unset, closed and open. From unset, as on first use or
        // after the wide mode, the drawer jumps straight to its place; later changes slide if the
        // tab is visible. The new value is stored before sliding, so another sync during the slide
        // doesn't restart it.
        if (m_drawerOpen != open) {
            const bool animate = m_drawerOpen.has_value() && isVisible();
            m_drawerOpen = open;
            slideDrawer(open, animate);
        }
    } else {
        // Leaving the compact mode may interrupt a slide, so it is stopped and the height limit
        // lifted; otherwise the rows could stay cut off or hidden. The reset makes the next
        // compact sync place the drawer without animation.
        m_drawer->stop();
        m_drawerOpen.reset();
        m_filterRows->setMaximumHeight(QWIDGETSIZE_MAX);
        m_filterRows->setVisible(true);
    }

    // The order of the branches is the priority. The loading page appears only while there are no
    // items, so during a reload the existing cards are not replaced by it. An error comes before
    // the items: with both in the state, the error page is shown.
    if (s.carregando && s.itens.isEmpty()) {
        m_listPages->setCurrentWidget(m_loadingPage);
    } else if (s.erroCarga) {
        m_errorText->setText(*s.erroCarga);
        m_listPages->setCurrentWidget(m_errorPage);
    } else if (s.tabelaDisponivel && !s.itens.isEmpty()) {
        // The cards stay as they are until the version of the items changes, so syncs caused by a
        // filter or the drawer neither rebuild them nor disturb the scroll position.
        if (m_shownVersion != s.versaoItens) {
            rebuildCards();
        }
        m_listPages->setCurrentWidget(m_scroll);
    } else if (s.tabelaDisponivel) {
        // Here the log is available but has no items: before a load has completed that reads as
        // still loading, afterwards as nothing found.
        m_message->setText(s.carregou ? AuditLogTexts::kNenhuma : AuditLogTexts::kCarregandoHistorico);
        setTextColor(m_message, AppColors::current().onSurfaceVariant);
        m_listPages->setCurrentWidget(m_message);
    } else {
        // The service's own message is preferred, with a fixed text when it gave none. The colour
        // is set in both message branches because they share one label.
        m_message->setText(s.mensagemApi.value_or(AuditLogTexts::kIndisponivel));
        setTextColor(m_message, AppColors::current().onSurface);
        m_listPages->setCurrentWidget(m_message);
    }
}

// Slides by animating the maximum height of m_filterRows, which the card's layout respects, so the
// list below moves along with it. At rest the limit is QWIDGETSIZE_MAX, meaning none.
void AuditLogTab::slideDrawer(bool open, bool animate) {
    m_drawer->stop();
    // Each slide connects its own end handler. The one from the previous slide must go first: a
    // leftover closing handler would hide the rows after the drawer had been opened again.
    disconnect(m_drawer, &QPropertyAnimation::finished, this, nullptr);
    if (!animate) {
        m_filterRows->setMaximumHeight(QWIDGETSIZE_MAX);
        m_filterRows->setVisible(open);
        return;
    }
    const int full = m_filterRows->sizeHint().height();
    if (open) {
        // The limit drops to 0 before the rows become visible, so they don't flash at full height
        // on the first frame.
        m_filterRows->setMaximumHeight(0);
        m_filterRows->setVisible(true);
        m_drawer->setStartValue(0);
        m_drawer->setEndValue(full);
        // Once open, the limit is lifted so the rows can grow later; kept at the height measured
        // here, it would cut off anything that became taller.
        connect(m_drawer, &QPropertyAnimation::finished, this,
                [this] { m_filterRows->setMaximumHeight(QWIDGETSIZE_MAX); });
    } else {
        // Starts from the current height and not the full one, so closing in the middle of an
        // opening slide doesn't jump.
        m_drawer->setStartValue(m_filterRows->height());
        m_drawer->setEndValue(0);
        connect(m_drawer, &QPropertyAnimation::finished, this, [this] {
            m_filterRows->setVisible(false);
            // The limit is lifted after hiding, so the rows don't spring back into view and a
            // later showing isn't stuck at height 0.
            m_filterRows->setMaximumHeight(QWIDGETSIZE_MAX);
        });
    }
    m_drawer->start();
}

// Replaces the cards with one for each item of the state. The version is recorded first, which is
// what keeps the next sync from rebuilding them again.
void AuditLogTab::rebuildCards() {
    const AuditLogState &s = m_controller->state();
    m_shownVersion = s.versaoItens;
    // Painting is held back during the swap, so the half-built list isn't drawn; it has to be
    // switched on again at the end.
    m_cardsBox->setUpdatesEnabled(false);
    while (m_cardsLayout->count() > 0) {
        // takeAt hands the layout item to the caller, hence the delete below. That frees the item
        // and not the widget, which is deleted later because one of its own signals may still be
        // running.
        QLayoutItem *item = m_cardsLayout->takeAt(0);
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    for (int i = 0; i < s.itens.size(); ++i) {
        auto *card = new AuditRecordCard(s.itens.at(i), m_cardsBox);
        // The card remembers its position and not its record, so a click reads the item at that
        // index from the state at that moment.
        connect(card, &AuditRecordCard::activated, this, [this, i] { spawn(abrirDetalhe(i)); });
        m_cardsLayout->addWidget(card);
    }
    m_cardsLayout->addStretch(1);
    m_cardsBox->setUpdatesEnabled(true);
}

QCoro::Task<> AuditLogTab::abrirDetalhe(int index) {
    // The range is checked again here because the state may have changed since the card was built:
    // with 3 items, indexes 0 to 2 pass and 3 returns without opening anything.
    if (!m_controller || index < 0 || index >= m_controller->state().itens.size()) {
        co_return;
    }
    auto opening = AuditRecordDetailView::open(this, m_controller->state().itens.at(index));
    co_await guarded(this, std::move(opening));
}

QCoro::Task<> AuditLogTab::selecionarData(bool inicio) {
    if (!m_controller) {
        co_return;
    }
    const AuditLogFilterState &filtros = m_controller->state().filtros;
    const QDate today = Clock::current().now().date();
    const std::optional<QDateTime> &current = inicio ? filtros.dataInicio : filtros.dataFim;
    // The picker opens on the date already chosen for this end of the range, or on today. The
    // value is copied out before the wait, so the references into the state aren't used after it,
    // when the state may have changed.
    const QDate initial = current ? current->date() : today;
    auto picking = pickDate(this, initial);
    // Two levels of optional: the outer is empty when the guarded wait gave no result, the inner
    // when no date was picked.
    const std::optional<std::optional<QDate>> picked = co_await guarded(this, std::move(picking));
    // The order of the tests matters: m_controller is a member of the tab, so it is read only once
    // the wait is known to have given a result. It is tested again because it may have gone while
    // the picker was open.
    if (!picked || !*picked || !m_controller) {
        co_return;
    }
    if (inicio) {
        m_controller->setDataInicio(**picked);
    } else {
        m_controller->setDataFim(**picked);
    }
}

}  // namespace qv
