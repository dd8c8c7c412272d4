#include "presentation/features/materials/widgets/material_unit_picker_dialog.h"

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

using UnitPickerTexts = MaterialUnitPickerTexts;

QLabel *unitHeading(const QString &text, QWidget *parent, int pointDelta = 1) {
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() + pointDelta);
    label->setFont(font);
    return label;
}

QLabel *unitText(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

MaterialUnitPickerDialog::MaterialUnitPickerDialog(std::optional<MaterialUnitSelection> initial, QWidget *parent)
    : QuarvDialogFrame(nullptr, parent) {
    setObjectName(QStringLiteral("materialUnitPickerDialog"));
    const QList<MaterialUnitGroup> &groups = MaterialUnitCatalog::groups();
    if (initial) {
        if (const MaterialUnitGroup *group = MaterialUnitCatalog::findGroup(initial->groupName)) {
            m_group = static_cast<int>(group - groups.constData());
        }
        // The unit is looked up over the whole catalogue; it is current only
        // when the current group holds it.
        if (const MaterialUnitOption *option = MaterialUnitCatalog::findUnit(initial->unit.code)) {
            const auto &units = groups.at(m_group).units;
            for (int i = 0; i < units.size(); ++i) {
                if (units.at(i).code == option->code) {
                    m_unit = i;
                }
            }
        }
    }
    if (m_unit < 0) {
        m_unit = 0;
    }

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(unitHeading(UnitPickerTexts::title, body, 3), 1);
    auto *close = new QToolButton(body);
    close->setObjectName(QStringLiteral("materialUnitPickerClose"));
    close->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(20, palette().color(QPalette::WindowText)));
    close->setToolTip(UnitPickerTexts::close);
    close->setAccessibleName(UnitPickerTexts::close);
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] { closeQuarvDialog(this); });
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    QLabel *lead = unitText(body);
    lead->setText(UnitPickerTexts::lead);
    column->addWidget(lead);

    m_panels = new QBoxLayout(QBoxLayout::LeftToRight);
    m_panels->setSpacing(12);

    m_selector = new QWidget(body);
    auto *selector = new QVBoxLayout(m_selector);
    selector->setContentsMargins(0, 0, 0, 0);
    selector->addWidget(unitHeading(UnitPickerTexts::groups, m_selector, 0));
    m_groups = new QListWidget(m_selector);
    m_groups->setObjectName(QStringLiteral("materialUnitGroups"));
    for (const MaterialUnitGroup &group : groups) {
        m_groups->addItem(group.name);
    }
    selector->addWidget(m_groups, 1);
    auto *divider = new QFrame(m_selector);
    divider->setFrameShape(QFrame::HLine);
    selector->addWidget(divider);
    selector->addWidget(unitHeading(UnitPickerTexts::units, m_selector, 0));
    m_units = new QListWidget(m_selector);
    m_units->setObjectName(QStringLiteral("materialUnitUnits"));
    selector->addWidget(m_units, 1);

    auto *infoFrame = new QFrame(body);
    m_info = infoFrame;
    m_info->setObjectName(QStringLiteral("materialUnitInfo"));
    infoFrame->setFrameShape(QFrame::StyledPanel);
    m_info->setAutoFillBackground(true);
    QPalette tinted = m_info->palette();
    tinted.setColor(QPalette::Window, tinted.color(QPalette::AlternateBase));
    m_info->setPalette(tinted);
    auto *info = new QVBoxLayout(m_info);
    m_infoHeading = unitHeading(QString(), m_info, 2);
    m_infoHeading->setWordWrap(true);
    m_infoGroup = unitText(m_info);
    info->addWidget(m_infoHeading);
    info->addWidget(m_infoGroup);
    auto *scroll = new QScrollArea(m_info);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *about = new QWidget;
    auto *aboutLayout = new QVBoxLayout(about);
    aboutLayout->setContentsMargins(0, 0, 0, 0);
    aboutLayout->addWidget(unitHeading(UnitPickerTexts::aboutGroup, about, 0));
    m_aboutGroup = unitText(about);
    aboutLayout->addWidget(m_aboutGroup);
    aboutLayout->addWidget(unitHeading(UnitPickerTexts::aboutUnit, about, 0));
    m_aboutUnit = unitText(about);
    aboutLayout->addWidget(m_aboutUnit);
    m_examplesTitle = unitHeading(UnitPickerTexts::examples, about, 0);
    aboutLayout->addWidget(m_examplesTitle);
    m_examples = unitText(about);
    aboutLayout->addWidget(m_examples);
    aboutLayout->addStretch(1);
    scroll->setWidget(about);
    info->addWidget(scroll, 1);

    m_panels->addWidget(m_selector, 1);
    m_panels->addWidget(m_info, 1);
    column->addLayout(m_panels, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QuarvDialogSecondaryButton({.label = UnitPickerTexts::cancel, .onPressed = [this] { closeQuarvDialog(this); }});
    auto *select = new QuarvDialogPrimaryButton({.label = UnitPickerTexts::select, .onPressed = [this] { choose(); }});
    buttons->addWidget(cancel);
    buttons->addWidget(select);
    column->addLayout(buttons);
    setChild(body);

    connect(m_groups, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_rendering && row >= 0) {
            selectGroup(row);
        }
    });
    connect(m_units, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_rendering && row >= 0) {
            selectUnit(row);
        }
    });
    connect(m_units, &QListWidget::itemActivated, this, [this] { choose(); });

    m_rendering = true;
    m_groups->setCurrentRow(m_group);
    m_rendering = false;
    renderUnits();
    renderInfo();
    resize(920, 620);
}

const MaterialUnitGroup &MaterialUnitPickerDialog::currentGroup() const {
    return MaterialUnitCatalog::groups().at(m_group);
}

const MaterialUnitOption *MaterialUnitPickerDialog::currentUnit() const {
    const auto &units = currentGroup().units;
    return m_unit >= 0 && m_unit < units.size() ? &units.at(m_unit) : nullptr;
}

void MaterialUnitPickerDialog::selectGroup(int index) {
    if (index < 0 || index >= MaterialUnitCatalog::groups().size()) {
        return;
    }
    m_group = index;
    m_unit = 0;
    m_rendering = true;
    m_groups->setCurrentRow(index);
    m_rendering = false;
    renderUnits();
    renderInfo();
}

void MaterialUnitPickerDialog::selectUnit(int index) {
    if (index < 0 || index >= currentGroup().units.size()) {
        return;
    }
    m_unit = index;
    m_rendering = true;
    m_units->setCurrentRow(index);
    m_rendering = false;
    renderInfo();
}

void MaterialUnitPickerDialog::choose() {
    const MaterialUnitOption *option = currentUnit();
    if (!option) {
        return;
    }
    closeQuarvDialog(this, QVariant::fromValue(MaterialUnitSelection{currentGroup().name, *option}));
}

void MaterialUnitPickerDialog::renderUnits() {
    m_rendering = true;
    m_units->clear();
    for (const MaterialUnitOption &option : currentGroup().units) {
        m_units->addItem(option.displayLabel());
    }
    m_units->setCurrentRow(m_unit);
    m_rendering = false;
}

void MaterialUnitPickerDialog::renderInfo() {
    const MaterialUnitGroup &group = currentGroup();
    const MaterialUnitOption *option = currentUnit();
    m_infoHeading->setText(option ? option->displayLabel() : QString());
    m_infoGroup->setText(UnitPickerTexts::groupPrefix + group.name);
    m_aboutGroup->setText(group.description);
    m_aboutUnit->setText(option ? option->description : QString());
    const bool examples = option && !option->examples.isEmpty();
    m_examplesTitle->setVisible(examples);
    m_examples->setVisible(examples);
    m_examples->setText(examples ? option->examples.join(QStringLiteral(", ")) : QString());
}

void MaterialUnitPickerDialog::adaptToScreen(const QuarvScreenMetrics &metrics) {
    const QSize window = metrics.size;
    m_narrow = window.width() < kNarrowBelow;
    if (m_narrow) {
        setFixedSize(qRound(window.width() * 0.96), qRound(window.height() * 0.92));
        m_panels->setDirection(QBoxLayout::TopToBottom);
        m_panels->removeWidget(m_info);
        m_panels->insertWidget(0, m_info, 1);
    } else {
        setFixedSize(920, 620);
        m_panels->setDirection(QBoxLayout::LeftToRight);
        m_panels->removeWidget(m_info);
        m_panels->addWidget(m_info, 1);
    }
}

QCoro::Task<std::optional<MaterialUnitSelection>> showMaterialUnitPickerDialog(
    QWidget *context, std::optional<MaterialUnitSelection> initial) {
    auto *dialog = new MaterialUnitPickerDialog(std::move(initial));
    auto showing = showQuarvDialogRoute(context, dialog, QuarvRouteOptions{});
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<MaterialUnitSelection>(result);
}

}  // namespace qv
