/*
 * Runs the two dialogs of a stock count: one takes a note before the count starts, the other a
 * counted quantity per material. A keystroke in a field goes through the delegate to
 * InventoryCountModel::setText(), which works out the row's subtitle and colour and emits
 * dataChanged. That signal refreshes the row and also updates the list of texts the dialog
 * returns. InventoryCountView keeps fields open for the rows in and next to the visible part, so
 * the typed texts live in the model and not in the fields. Both dialogs are coroutines that wait
 * for their route to close.
 */
#include "presentation/features/inventory/widgets/inventory_count_dialogs.h"

#include "core_ui/theme/app_colors.h"
#include "presentation/features/inventory/state/inventory_count_rules.h"
#include "presentation/widgets/dialog/quarv_dialog_action_bar.h"
#include "presentation/widgets/dialog/quarv_dialog_buttons.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_form_dialog.h"
#include "presentation/widgets/dialog/show_form_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace qv {

namespace count_texts = inventory_count_texts;

// ---- the start dialog ---------------------------------------------------------

QCoro::Task<std::optional<QString>> showInventoryStartDialog(QWidget *context) {
    auto *form = new QWidget;
    form->setObjectName(QStringLiteral("inventoryStartForm"));
    auto *column = new QVBoxLayout(form);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    column->addWidget(new QLabel(count_texts::kNoteLabel, form));
    auto *note = new QPlainTextEdit(form);
    note->setObjectName(QStringLiteral("inventoryStartNote"));
    note->setAccessibleName(count_texts::kNoteLabel);
    note->setPlaceholderText(count_texts::kNoteLabel);
    // Tab moves on to the buttons instead of typing a tab into the note.
    note->setTabChangesFocus(true);
    const int line = note->fontMetrics().lineSpacing();
    // Room for two to three lines: with a line spacing of 17 pixels the field is between 50 and 67
    // high.
    note->setMinimumHeight(2 * line + 16);
    note->setMaximumHeight(3 * line + 16);
    column->addWidget(note);

    // Shared with the button's handler so that the note outlives the field, which may be gone when
    // the wait ends. The inner optional stays empty until start is pressed.
    auto typed = std::make_shared<std::optional<QString>>();
    const QPointer<QPlainTextEdit> field(note);
    QuarvEndingButton start{.kind = QuarvEndingButton::Kind::primary,
                            .label = count_texts::kStart,
                            .objectName = QStringLiteral("inventoryStartButton")};
    // The note is copied before the dialog closes, because after closing the field can no longer
    // be relied on.
    start.onPressed = [field, typed](QWidget *) {
        if (field) {
            *typed = field->toPlainText();
            closeQuarvDialog(field, QVariant(true));
        }
    };

    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::info;
    config.title = count_texts::kStartTitle;
    config.content = form;
    config.maxWidth = 460;
    config.fitContent = true;
    // Queued, so the focus is set from the event loop and not now, when the form is not yet in a
    // dialog. With the form as context the call is dropped if the form is deleted first.
    QMetaObject::invokeMethod(
        form, [field] {
            if (field) {
                field->setFocus(Qt::OtherFocusReason);
            }
        },
        Qt::QueuedConnection);
    auto showing = showQuarvFormDialog(
        context, std::move(config),
        {.buttons = {quarvEndingSecondary(count_texts::kCancel, std::nullopt, QStringLiteral("inventoryStartCancel")),
                     start},
         .route = {.barrierDismissible = false},
         .prepare = [](QuarvFormDialog *dialog, const QList<QWidget *> &) { liftDialogAboveKeyboard(dialog); }});
    const std::optional<QVariant> closed = co_await std::move(showing);
    // No result, a result that is not true and a note that was not stored all mean that the count
    // does not start.
    if (!closed || !closed->toBool() || !*typed) {
        co_return std::nullopt;
    }
    // An empty note is still a start: it returns an empty string, which callers must keep apart
    // from nullopt.
    co_return **typed;
}

// ---- the count model ----------------------------------------------------------

InventoryCountModel::InventoryCountModel(QList<InventoryItem> materials, QObject *parent)
    : QAbstractListModel(parent), m_materials(std::move(materials)) {
    // m_rows and m_materials share their positions from here on, and neither changes its length
    // later in this code. The text has to be set before recompute(), which reads it.
    m_rows.resize(m_materials.size());
    for (int row = 0; row < m_materials.size(); ++row) {
        const InventoryItem &item = m_materials.at(row);
        m_rows[row].title = item.name + QStringLiteral(" (") + item.code + QLatin1Char(')');
        m_rows[row].text = inventory::inventoryCountInitialText(item.quantity);
        recompute(row);
    }
}

int InventoryCountModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

QVariant InventoryCountModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) {
        return {};
    }
    const Row &row = m_rows.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return row.title;
    case SubtitleRole:
        return row.subtitle;
    case SubtitleColorRole:
        return row.color;
    // Both roles give the raw text, so the editor and code that asks for TextRole see the same.
    case TextRole:
    case Qt::EditRole:
        return row.text;
    default:
        return {};
    }
}

bool InventoryCountModel::setData(const QModelIndex &index, const QVariant &value, int role) {
    if (!index.isValid() || index.row() >= m_rows.size() || (role != Qt::EditRole && role != TextRole)) {
        return false;
    }
    // The text is stored as typed, without a check that it is a number. The result is true even
    // when the text is unchanged and setText() does nothing.
    setText(index.row(), value.toString());
    return true;
}

Qt::ItemFlags InventoryCountModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) {
        return Qt::NoItemFlags;
    }
    return Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemNeverHasChildren;
}

void InventoryCountModel::setText(int row, const QString &text) {
    // An unchanged text stops here, so it causes no second dataChanged and no repaint.
    if (row < 0 || row >= m_rows.size() || m_rows.at(row).text == text) {
        return;
    }
    m_rows[row].text = text;
    recompute(row);
    const QModelIndex changed = index(row);
    // The subtitle and its colour derive from the text, so their roles are reported together with
    // it. Without them a view that goes by the roles could keep the old subtitle.
    Q_EMIT dataChanged(changed, changed, {TextRole, Qt::EditRole, SubtitleRole, SubtitleColorRole});
}

// This and the two getters below answer an unknown row with an empty or invalid value, so callers
// need no range check.
QString InventoryCountModel::text(int row) const {
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).text : QString();
}

QString InventoryCountModel::subtitle(int row) const {
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).subtitle : QString();
}

QColor InventoryCountModel::subtitleColor(int row) const {
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).color : QColor();
}

// One text per material in the order given to the constructor, with the initial text for rows
// nobody touched.
QStringList InventoryCountModel::texts() const {
    QStringList out;
    out.reserve(m_rows.size());
    for (const Row &row : m_rows) {
        out.append(row.text);
    }
    return out;
}

// Goes by the sign alone: 2 gives green, -2 red and exactly 0 grey. There is no tolerance here, so
// recompute() passes a plain 0.0 for rows that send nothing.
QColor InventoryCountModel::colorForDifference(double difference) {
    if (difference > 0) {
        return QColor::fromRgba(0xFF388E3C);
    }
    if (difference < 0) {
        return QColor::fromRgba(0xFFD32F2F);
    }
    return QColor::fromRgba(0xFF616161);
}

// Emits nothing itself: the constructor calls it before a view can be attached, and setText()
// sends the signal afterwards.
void InventoryCountModel::recompute(int row) {
    const InventoryItem &item = m_materials.at(row);
    const inventory::InventoryCountEntry entry = inventory::inventoryCountEntry(item, m_rows.at(row).text);
    m_rows[row].subtitle = inventory::inventoryCountRowSubtitle(item, entry.counted);
    // A row that sends nothing shows no difference, whatever rounding left.
    m_rows[row].color = colorForDifference(entry.send ? entry.difference : 0.0);
}

// ---- the row delegate ---------------------------------------------------------

namespace {

constexpr int kRowPadding = 8;
constexpr int kCaptionHeight = 16;
constexpr int kFieldHeight = 32;

// Used for painting and for placing the editor, so the caption stays lined up with the field.
// QRect::right() is one less than left plus width, hence the + 1: in a row from 0 to 599 the
// field's last pixel is 591, which leaves 8 free. Vertically it spans 32 pixels from 20 below the
// row's top.
QRect fieldRect(const QRect &row) {
    return QRect(row.right() - kRowPadding - InventoryCountDelegate::kFieldWidth + 1,
                 row.top() + 4 + kCaptionHeight, InventoryCountDelegate::kFieldWidth, kFieldHeight);
}

}  // namespace

void InventoryCountDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                   const QModelIndex &index) const {
    const AppColors &colors = AppColors::current();
    painter->save();
    const QRect row = option.rect;
    const QRect field = fieldRect(row);
    // Leaves 8 pixels at the row's left edge and 8 before the field, so long titles are elided and
    // do not run under the editor.
    const QRect text(row.left() + kRowPadding, row.top() + 6, field.left() - row.left() - 2 * kRowPadding,
                     row.height() - 12);

    QFont titleFont = option.font;
    titleFont.setWeight(QFont::DemiBold);
    const QFontMetrics titleMetrics(titleFont);
    painter->setFont(titleFont);
    painter->setPen(colors.onSurface);
    painter->drawText(QRect(text.left(), text.top(), text.width(), titleMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      titleMetrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));

    QFont subFont = option.font;
    // One point smaller than the row's font, so 10 becomes 9. The floor keeps the size positive,
    // which setPointSizeF() requires.
    subFont.setPointSizeF(std::max(6.0, option.font.pointSizeF() - 1));
    const QFontMetrics subMetrics(subFont);
    painter->setFont(subFont);
    painter->setPen(index.data(InventoryCountModel::SubtitleColorRole).value<QColor>());
    painter->drawText(QRect(text.left(), text.bottom() - subMetrics.height(), text.width(), subMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      subMetrics.elidedText(index.data(InventoryCountModel::SubtitleRole).toString(), Qt::ElideRight,
                                            text.width()));

    QFont captionFont = option.font;
    captionFont.setPointSizeF(std::max(6.0, option.font.pointSizeF() - 2));
    painter->setFont(captionFont);
    painter->setPen(colors.onSurfaceVariant);
    // The typed number is not painted: it shows in the open editor below this caption, so a row
    // without an editor has an empty place there.
    painter->drawText(QRect(field.left(), row.top() + 4, field.width(), kCaptionHeight),
                      Qt::AlignLeft | Qt::AlignVCenter, count_texts::kFieldLabel);

    painter->setPen(QPen(colors.outlineVariant, 1));
    painter->drawLine(row.left(), row.bottom(), row.right(), row.bottom());
    painter->restore();
}

// The same size for all rows, as setUniformItemSizes(true) on the list expects.
QSize InventoryCountDelegate::sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const {
    return {kFieldWidth + 200, kRowHeight};
}

QWidget *InventoryCountDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                              const QModelIndex &index) const {
    auto *field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("inventoryCountField"));
    // The material's title is part of the name, since the label alone would be the same for all
    // fields to a screen reader.
    field->setAccessibleName(count_texts::kFieldLabel + QStringLiteral(" ") + index.data(Qt::DisplayRole).toString());
    field->setPlaceholderText(count_texts::kFieldLabel);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setFixedWidth(kFieldWidth);
    field->setFrame(true);
    // Every keystroke goes to the model at once, so the row's subtitle follows.
    auto *self = const_cast<InventoryCountDelegate *>(this);
    // textEdited fires for the user's typing but not for setText(), so filling a field from the
    // model does not write back to it. The view answers commitData by calling setModelData(). The
    // cast is needed because createEditor() is const and emitting the signal is not.
    connect(field, &QLineEdit::textEdited, self, [self, field] { Q_EMIT self->commitData(field); });
    return field;
}

void InventoryCountDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const {
    auto *field = qobject_cast<QLineEdit *>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    // The dataChanged caused by a keystroke comes back to the same field. Setting the equal text
    // again would move the cursor to the end, so typing a 5 between the digits of 12 would leave
    // it after the 2.
    if (field && field->text() != text) {
        field->setText(text);
    }
}

void InventoryCountDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const {
    if (auto *field = qobject_cast<QLineEdit *>(editor)) {
        model->setData(index, field->text(), Qt::EditRole);
    }
}

void InventoryCountDelegate::updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                                                  const QModelIndex &) const {
    editor->setGeometry(fieldRect(option.rect));
}

// ---- the count view -----------------------------------------------------------

InventoryCountView::InventoryCountView(qint64, QList<InventoryItem> materials, QWidget *parent)
    : QWidget(parent), m_model(new InventoryCountModel(std::move(materials), this)) {
    setObjectName(QStringLiteral("inventoryCountView"));
    setMaximumWidth(760);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto *line = new QLabel(QString::number(m_model->rowCount()) + count_texts::kCountLineSuffix, this);
    line->setObjectName(QStringLiteral("inventoryCountLine"));
    line->setWordWrap(true);
    column->addWidget(line);

    m_list = new QListView(this);
    m_list->setObjectName(QStringLiteral("inventoryCountList"));
    m_list->setModel(m_model);
    m_list->setItemDelegate(new InventoryCountDelegate(m_list));
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    // Clicks and keys open no editors of their own: syncEditors() alone decides which rows have a
    // field.
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMinimumHeight(180);
    // The fields take the focus, not the list around them.
    m_list->setFocusPolicy(Qt::NoFocus);
    column->addWidget(m_list, 1);

    QuarvDialogSecondaryButton::Config pdf;
    pdf.label = count_texts::kPdf;
    // The texts are read when the button is pressed, so the request carries what is typed at that
    // moment.
    pdf.onPressed = [this] { Q_EMIT pdfRequested(texts()); };
    m_pdf = new QuarvDialogSecondaryButton(pdf);
    m_pdf->setObjectName(QStringLiteral("inventoryCountPdf"));
    // The buttons are not added to this layout: showInventoryCountDialog() passes them to the
    // dialog as its actions.
    m_cancel = new QuarvDialogSecondaryButton({count_texts::kCancel, [this] { Q_EMIT finished(false); }});
    m_cancel->setObjectName(QStringLiteral("inventoryCountCancel"));
    QuarvDialogPrimaryButton::Config apply;
    apply.label = count_texts::kApply;
    apply.onPressed = [this] { Q_EMIT finished(true); };
    m_apply = new QuarvDialogPrimaryButton(apply);
    m_apply->setObjectName(QStringLiteral("inventoryCountApply"));

    // The viewport can change its size while the view keeps its own, for example when a scroll bar
    // appears, so resizeEvent() alone would miss rows coming into sight.
    m_list->viewport()->installEventFilter(this);
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { syncEditors(); });
    // The range changes when the list lays out its rows, which can be after the last show or
    // resize event.
    connect(m_list->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { syncEditors(); });
}

// Updates both places, because setText() on the field emits no textEdited and so does not reach
// the model. A row without an open field changes in the model alone and gets the text when its
// field opens.
void InventoryCountView::setRowText(int row, const QString &text) {
    if (auto *field = qobject_cast<QLineEdit *>(rowField(row))) {
        field->setText(text);
    }
    m_model->setText(row, text);
}

// Null for a row out of range and for a row whose field is not open at the moment.
QWidget *InventoryCountView::rowField(int row) const {
    if (row < 0 || row >= m_model->rowCount()) {
        return nullptr;
    }
    return m_list->indexWidget(m_model->index(row));
}

void InventoryCountView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    // syncEditors() does nothing while the view is hidden, so the first fields open here.
    syncEditors();
}

void InventoryCountView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    syncEditors();
}

bool InventoryCountView::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_list->viewport() && event->type() == QEvent::Resize) {
        syncEditors();
    }
    // The event is passed on, so the viewport still handles its resize.
    return QWidget::eventFilter(watched, event);
}

// Keeps the number of field widgets near the number of visible rows, however many materials there
// are. With rows 10 to 17 visible, fields 9 to 18 are open. Scrolling to rows 12 to 19 makes that
// 11 to 20: 9 and 10 close, 19 and 20 open.
void InventoryCountView::syncEditors() {
    const int rows = m_model->rowCount();
    const QRect area = m_list->viewport()->rect();
    if (rows == 0 || !isVisible() || area.height() < 4) {
        return;
    }
    // Probes one pixel inside the viewport's top and bottom edges, which is why a viewport lower
    // than 4 pixels is skipped above.
    const QModelIndex top = m_list->indexAt(QPoint(1, area.top() + 1));
    const QModelIndex bottom = m_list->indexAt(QPoint(1, area.bottom() - 1));
    // One row either side, so a field is there as soon as its row scrolls in.
    const int first = std::max(0, (top.isValid() ? top.row() : 0) - 1);
    // An empty spot at the bottom means that the rows end before the viewport does, so the last
    // row counts as visible. Five rows in a tall list give the range 0 to 4.
    const int last = std::min(rows - 1, (bottom.isValid() ? bottom.row() : rows - 1) + 1);
    // Scrolling by pixels often leaves the same rows in view, and then there is nothing to open or
    // close.
    if (first == m_firstOpen && last == m_lastOpen) {
        return;
    }
    // A negative m_firstOpen means that no range has been opened yet.
    if (m_firstOpen >= 0) {
        for (int row = m_firstOpen; row <= m_lastOpen; ++row) {
            if (row >= first && row <= last) {
                continue;
            }
            const QModelIndex index = m_model->index(row);
            QWidget *field = m_list->indexWidget(index);
            // The field being typed in stays, wherever its row went.
            if (field && field->hasFocus()) {
                continue;
            }
            // Closing loses no input, since each keystroke has already reached the model.
            m_list->closePersistentEditor(index);
        }
    }
    for (int row = first; row <= last; ++row) {
        const QModelIndex index = m_model->index(row);
        // The old and new ranges usually overlap, and a field kept for its focus may be in the new
        // one, so rows with an open editor are left alone.
        if (!m_list->isPersistentEditorOpen(index)) {
            m_list->openPersistentEditor(index);
        }
    }
    m_firstOpen = first;
    m_lastOpen = last;
}

QCoro::Task<InventoryCountDialogResult> showInventoryCountDialog(QWidget *context, qint64 sessionId,
                                                                 QList<InventoryItem> materials,
                                                                 std::function<void(QWidget *, QStringList)> onPdf) {
    auto *view = new InventoryCountView(sessionId, std::move(materials));
    // Starts with the initial texts, so rows that are not edited are in the result too and the
    // list has one entry per row.
    auto texts = std::make_shared<QStringList>(view->texts());
    const QPointer<InventoryCountView> held(view);
    // Kept as they are typed, so the result does not depend on the view's life.
    QObject::connect(view->model(), &QAbstractItemModel::dataChanged, view,
                     [held, texts](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                         if (!held) {
                             return;
                         }
                         for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
                             if (row >= 0 && row < texts->size()) {
                                 (*texts)[row] = held->model()->text(row);
                             }
                         }
                     });
    // Making the PDF does not close the dialog here, so the count can go on afterwards. The
    // callback gets the view as its widget and a copy of the texts.
    QObject::connect(view, &InventoryCountView::pdfRequested, view, [held, onPdf](QStringList now) {
        if (held && onPdf) {
            onPdf(held, std::move(now));
        }
    });
    QObject::connect(view, &InventoryCountView::finished, view, [held](bool apply) {
        if (held) {
            // Cancelling closes with an invalid QVariant, which the check after the wait reads as
            // not applied.
            closeQuarvDialog(held, apply ? QVariant(true) : QVariant());
        }
    });

    QuarvFormDialog::Config config;
    config.type = QuarvDialogType::info;
    config.title = count_texts::kCountTitlePrefix + QString::number(sessionId);
    config.content = view;
    config.actions = {view->pdfButton(), view->cancelButton(), view->applyButton()};
    config.maxWidth = 760 + 48;
    // The list 760 by 500 where the window has the room.
    if (const QWidget *host = dialogHost(context, true)) {
        // A host of 1000 by 700 gives a width of 760 and a list height of 380. One of 600 by 450
        // gives 480 and, as 130 is too low, 180. Without a host the minimums from the constructor
        // stay.
        view->setMinimumWidth(std::clamp(host->width() - 120, 320, 760));
        view->list()->setMinimumHeight(std::clamp(host->height() - 320, 180, 500 - 40));
    }
    auto showing = showQuarvFormDialog(context, std::move(config),
                                       {.route = {.barrierDismissible = false},
                                        .prepare = [](QuarvFormDialog *dialog, const QList<QWidget *> &) {
                                            // The three actions side by side.
                                            if (dialog->actionBar()) {
                                                dialog->actionBar()->setStacked(false);
                                            }
                                        }});
    const std::optional<QVariant> closed = co_await std::move(showing);
    InventoryCountDialogResult result;
    // Applying needs a stored true: a route that ends without a value and the invalid value from
    // cancelling both give false.
    result.apply = closed && closed->isValid() && closed->toBool();
    // The texts are returned after a cancel as well, so the caller has to look at apply first.
    // They come from the shared list because the view may no longer exist.
    result.texts = *texts;
    co_return result;
}

}  // namespace qv
