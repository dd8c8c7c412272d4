/*
 * Builds a dialog with a list of groups, a list of the current group's options and a panel of
 * information about the current choice. m_group and m_option hold the choice and the two list
 * widgets mirror them. A row picked by the user goes through selectGroup() or selectOption(),
 * which update those fields and redraw what depends on them. m_rendering is set while the code
 * itself moves a list's current row, so that the resulting signal is not taken for a user's pick.
 * choose() closes the dialog with the current option's value, which showGroupedChoiceDialog()
 * passes on to its caller.
 */
#include "presentation/widgets/selection/grouped_choice_dialog.h"

#include "presentation/widgets/dialog/quarv_dialog_primary_button.h"
#include "presentation/widgets/dialog/quarv_dialog_route.h"
#include "presentation/widgets/dialog/quarv_dialog_secondary_button.h"
#include "presentation/widgets/paint/quarv_icon.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace qv {

namespace {

// `pointDelta` is added to the label's default size: 3 for the dialog title, 2 for the information
// heading, 0 where bold alone sets the heading apart.
QLabel *groupedChoiceHeading(const QString &text, QWidget *parent, int pointDelta = 1) {
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() + pointDelta);
    label->setFont(font);
    return label;
}

QLabel *groupedChoiceText(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    return label;
}

// Shows the text on the label, or hides the label and forgets its old text.
void showOrClear(QLabel *label, const QString *text) {
    // Null means there is nothing to show; a pointer to an empty string still leaves the label
    // visible.
    label->setText(text ? *text : QString());
    label->setVisible(text != nullptr);
}

}  // namespace

GroupedChoiceDialog::GroupedChoiceDialog(GroupedChoices choices, QWidget *parent)
    : QuarvDialogFrame(nullptr, parent), m_choices(std::move(choices)) {
    setObjectName(m_choices.names.dialog);
    const GroupedChoiceTexts &texts = m_choices.texts;
    // An out-of-range group falls back to 0, which group() still refuses when the list of groups
    // is empty. The option is stored unchecked, because option() tests it against the current
    // group each time it is read.
    m_group = m_choices.group >= 0 && m_choices.group < m_choices.groups.size() ? m_choices.group : 0;
    m_option = m_choices.option;

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(groupedChoiceHeading(texts.title, body, 3), 1);
    auto *close = new QToolButton(body);
    close->setObjectName(m_choices.names.close);
    close->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(20, palette().color(QPalette::WindowText)));
    close->setToolTip(texts.close);
    close->setAccessibleName(texts.close);
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] { closeQuarvDialog(this); });
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    QLabel *lead = groupedChoiceText(body);
    lead->setText(texts.lead);
    column->addWidget(lead);

    m_panels = new QBoxLayout(QBoxLayout::LeftToRight);
    m_panels->setSpacing(12);

    auto *selectorPanel = new QWidget(body);
    auto *selector = new QVBoxLayout(selectorPanel);
    selector->setContentsMargins(0, 0, 0, 0);
    selector->addWidget(groupedChoiceHeading(texts.groups, selectorPanel, 0));
    m_groups = new QListWidget(selectorPanel);
    m_groups->setObjectName(m_choices.names.groups);
    for (const GroupedChoiceGroup &group : std::as_const(m_choices.groups)) {
        m_groups->addItem(group.label);
    }
    selector->addWidget(m_groups, 1);
    auto *divider = new QFrame(selectorPanel);
    divider->setFrameShape(QFrame::HLine);
    selector->addWidget(divider);
    selector->addWidget(groupedChoiceHeading(texts.options, selectorPanel, 0));
    m_options = new QListWidget(selectorPanel);
    m_options->setObjectName(m_choices.names.options);
    selector->addWidget(m_options, 1);

    auto *infoFrame = new QFrame(body);
    m_info = infoFrame;
    m_info->setObjectName(m_choices.names.info);
    infoFrame->setFrameShape(QFrame::StyledPanel);
    m_info->setAutoFillBackground(true);
    // With autoFillBackground on, the frame is filled with its Window colour, so that role takes
    // the AlternateBase colour to set the panel apart.
    QPalette tinted = m_info->palette();
    tinted.setColor(QPalette::Window, tinted.color(QPalette::AlternateBase));
    m_info->setPalette(tinted);
    m_infoLayout = new QVBoxLayout(m_info);
    m_infoHeading = groupedChoiceHeading(QString(), m_info, 2);
    m_infoHeading->setWordWrap(true);
    m_infoLayout->addWidget(m_infoHeading);
    auto *scroll = new QScrollArea(m_info);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *notes = new QWidget;
    m_notesLayout = new QVBoxLayout(notes);
    m_notesLayout->setContentsMargins(0, 0, 0, 0);
    // The stretch keeps short notes at the top of the panel; renderInfo() inserts the notes before
    // it.
    m_notesLayout->addStretch(1);
    scroll->setWidget(notes);
    m_infoLayout->addWidget(scroll, 1);

    m_panels->addWidget(selectorPanel, 1);
    m_panels->addWidget(m_info, 1);
    column->addLayout(m_panels, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QuarvDialogSecondaryButton({.label = texts.cancel, .onPressed = [this] { closeQuarvDialog(this); }});
    auto *select = new QuarvDialogPrimaryButton({.label = texts.select, .onPressed = [this] { choose(); }});
    buttons->addWidget(cancel);
    buttons->addWidget(select);
    column->addLayout(buttons);
    setChild(body);

    connect(m_groups, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_rendering && row >= 0) {
            selectGroup(row);
        }
    });
    connect(m_options, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_rendering && row >= 0) {
            selectOption(row);
        }
    });
    // choose() reads m_option, not the activated item, so it relies on the row change having
    // updated m_option first.
    connect(m_options, &QListWidget::itemActivated, this, [this] { choose(); });

    // Setting the row emits currentRowChanged; without the flag selectGroup() would run and reset
    // the opening option to 0.
    m_rendering = true;
    m_groups->setCurrentRow(m_group);
    m_rendering = false;
    renderOptions();
    renderInfo();
    resize(kWideWidth, kWideHeight);
}

// The pointer leads into m_choices, whose groups stay unchanged after construction; it is null
// when there are no groups.
const GroupedChoiceGroup *GroupedChoiceDialog::group() const {
    return m_group >= 0 && m_group < m_choices.groups.size() ? &m_choices.groups.at(m_group) : nullptr;
}

const GroupedChoiceOption *GroupedChoiceDialog::option() const {
    const GroupedChoiceGroup *current = group();
    if (!current || m_option < 0 || m_option >= current->options.size()) {
        return nullptr;
    }
    return &current->options.at(m_option);
}

int GroupedChoiceDialog::currentOption() const { return option() ? m_option : -1; }

QVariant GroupedChoiceDialog::currentValue() const {
    const GroupedChoiceOption *current = option();
    return current ? current->value : QVariant();
}

// An index outside the list is ignored. An empty group gets option 0 as well: option() then
// returns null and renderInfo() falls back to the group's own information.
void GroupedChoiceDialog::selectGroup(int index) {
    if (index < 0 || index >= m_choices.groups.size()) {
        return;
    }
    m_group = index;
    m_option = 0;
    m_rendering = true;
    m_groups->setCurrentRow(index);
    m_rendering = false;
    renderOptions();
    renderInfo();
}

void GroupedChoiceDialog::selectOption(int index) {
    const GroupedChoiceGroup *current = group();
    if (!current || index < 0 || index >= current->options.size()) {
        return;
    }
    m_option = index;
    m_rendering = true;
    m_options->setCurrentRow(index);
    m_rendering = false;
    renderInfo();
}

void GroupedChoiceDialog::choose() {
    const GroupedChoiceOption *current = option();
    if (!current) {
        return;
    }
    closeQuarvDialog(this, current->value);
}

// Both clear() and setCurrentRow() can emit currentRowChanged, hence the flag around the whole
// refill. An m_option outside the group leaves the list without a current row.
void GroupedChoiceDialog::renderOptions() {
    m_rendering = true;
    m_options->clear();
    if (const GroupedChoiceGroup *current = group()) {
        for (const GroupedChoiceOption &entry : current->options) {
            m_options->addItem(entry.label);
        }
    }
    m_options->setCurrentRow(m_option);
    m_rendering = false;
}

void GroupedChoiceDialog::renderInfo() {
    static const GroupedChoiceInfo kNothing;
    const GroupedChoiceOption *current = option();
    const GroupedChoiceGroup *currentGroup = group();
    // The option's information wins, then the group's, then the empty one. kNothing is static so
    // that the reference can bind to it without a copy.
    const GroupedChoiceInfo &info = current ? current->info : currentGroup ? currentGroup->info : kNothing;
    m_infoHeading->setText(info.heading);

    // The lines stand between the heading and the scrolling part; the labels
    // are kept and reused, the ones not needed now hidden.
    while (m_infoLines.size() < info.lines.size()) {
        QLabel *line = groupedChoiceText(m_info);
        // The heading holds place 0, so with two lines present the third goes in at 3, just above
        // the scroll area.
        m_infoLayout->insertWidget(1 + static_cast<int>(m_infoLines.size()), line);
        m_infoLines.append(line);
    }
    for (qsizetype i = 0; i < m_infoLines.size(); ++i) {
        showOrClear(m_infoLines.at(i), i < info.lines.size() ? &info.lines.at(i) : nullptr);
    }

    // Each note is a title and a paragraph, above the closing stretch.
    while (m_notes.size() < info.notes.size()) {
        // A note takes two places: with two notes present the third puts its title at 4 and its
        // text at 5, and the stretch moves to 6.
        const int at = 2 * static_cast<int>(m_notes.size());
        QWidget *notes = m_notesLayout->parentWidget();
        QLabel *title = groupedChoiceHeading(QString(), notes, 0);
        QLabel *text = groupedChoiceText(notes);
        m_notesLayout->insertWidget(at, title);
        m_notesLayout->insertWidget(at + 1, text);
        m_notes.append(std::pair(title, text));
    }
    for (qsizetype i = 0; i < m_notes.size(); ++i) {
        const GroupedChoiceNote *note = i < info.notes.size() ? &info.notes.at(i) : nullptr;
        showOrClear(m_notes.at(i).first, note ? &note->title : nullptr);
        showOrClear(m_notes.at(i).second, note ? &note->text : nullptr);
    }
}

// Switches between the two layouts and may run repeatedly. removeWidget() takes m_info out of the
// layout but keeps the widget, so it can go back in at its new place. A 600×800 window is narrow
// and gives a dialog of 576×736.
void GroupedChoiceDialog::adaptToScreen(const QuarvScreenMetrics &metrics) {
    const QSize window = metrics.size;
    m_narrow = window.width() < kNarrowBelow;
    if (m_narrow) {
        setFixedSize(qRound(window.width() * 0.96), qRound(window.height() * 0.92));
        m_panels->setDirection(QBoxLayout::TopToBottom);
        // The information first, then the lists, each half the height.
        m_panels->removeWidget(m_info);
        m_panels->insertWidget(0, m_info, 1);
    } else {
        setFixedSize(kWideWidth, kWideHeight);
        m_panels->setDirection(QBoxLayout::LeftToRight);
        m_panels->removeWidget(m_info);
        // Appending puts the information after the lists, undoing the narrow order.
        m_panels->addWidget(m_info, 1);
    }
}

// The dialog is made without a parent and handed to the route; the result is what the route
// completes with, such as the value choose() gives to closeQuarvDialog().
QCoro::Task<std::optional<QVariant>> showGroupedChoiceDialog(QWidget *context, GroupedChoices choices) {
    auto *dialog = new GroupedChoiceDialog(std::move(choices));
    auto showing = showQuarvDialogRoute(context, dialog, QuarvRouteOptions{});
    co_return co_await std::move(showing);
}

}  // namespace qv
