#include "presentation/features/materials/widgets/material_category_picker_dialog.h"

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

using PickerTexts = MaterialCategoryPickerTexts;

QLabel *pickerHeading(const QString &text, QWidget *parent, int pointDelta = 1) {
    auto *label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSizeF(font.pointSizeF() + pointDelta);
    label->setFont(font);
    return label;
}

QLabel *pickerText(QWidget *parent) {
    auto *label = new QLabel(parent);
    label->setWordWrap(true);
    return label;
}

}  // namespace

MaterialCategoryPickerDialog::MaterialCategoryPickerDialog(std::optional<MaterialCategorySelection> initial,
                                                           QWidget *parent)
    : QuarvDialogFrame(nullptr, parent) {
    setObjectName(QStringLiteral("materialCategoryPickerDialog"));
    const QList<MaterialCategoryGroup> &groups = MaterialCategoryCatalog::groups();
    if (initial) {
        if (const MaterialCategoryGroup *group = MaterialCategoryCatalog::findGroup(initial->groupName)) {
            m_group = static_cast<int>(group - groups.constData());
            if (const MaterialSubcategory *sub = MaterialCategoryCatalog::findSubcategory(*group, initial->subcategoryName)) {
                m_subcategory = static_cast<int>(sub - group->subcategories.constData());
            }
        }
    }
    if (m_subcategory < 0) {
        m_subcategory = 0;
    }

    auto *body = new QWidget;
    auto *column = new QVBoxLayout(body);
    column->setContentsMargins(20, 16, 20, 16);
    column->setSpacing(10);

    auto *titleRow = new QHBoxLayout;
    titleRow->addWidget(pickerHeading(PickerTexts::title, body, 3), 1);
    auto *close = new QToolButton(body);
    close->setObjectName(QStringLiteral("materialCategoryPickerClose"));
    close->setIcon(QuarvIcon(QuarvGlyph::close).toQIcon(20, palette().color(QPalette::WindowText)));
    close->setToolTip(PickerTexts::close);
    close->setAccessibleName(PickerTexts::close);
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] { closeQuarvDialog(this); });
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    QLabel *lead = pickerText(body);
    lead->setText(PickerTexts::lead);
    column->addWidget(lead);

    m_panels = new QBoxLayout(QBoxLayout::LeftToRight);
    m_panels->setSpacing(12);

    m_selector = new QWidget(body);
    auto *selector = new QVBoxLayout(m_selector);
    selector->setContentsMargins(0, 0, 0, 0);
    selector->addWidget(pickerHeading(PickerTexts::groups, m_selector, 0));
    m_groups = new QListWidget(m_selector);
    m_groups->setObjectName(QStringLiteral("materialCategoryGroups"));
    for (const MaterialCategoryGroup &group : groups) {
        m_groups->addItem(group.name);
    }
    selector->addWidget(m_groups, 1);
    auto *divider = new QFrame(m_selector);
    divider->setFrameShape(QFrame::HLine);
    selector->addWidget(divider);
    selector->addWidget(pickerHeading(PickerTexts::subcategories, m_selector, 0));
    m_subcategories = new QListWidget(m_selector);
    m_subcategories->setObjectName(QStringLiteral("materialCategorySubcategories"));
    selector->addWidget(m_subcategories, 1);

    m_info = new QFrame(body);
    m_info->setObjectName(QStringLiteral("materialCategoryInfo"));
    static_cast<QFrame *>(m_info)->setFrameShape(QFrame::StyledPanel);
    m_info->setAutoFillBackground(true);
    QPalette tinted = m_info->palette();
    tinted.setColor(QPalette::Window, tinted.color(QPalette::AlternateBase));
    m_info->setPalette(tinted);
    auto *info = new QVBoxLayout(m_info);
    m_infoHeading = pickerHeading(QString(), m_info, 2);
    m_infoHeading->setWordWrap(true);
    m_infoGroup = pickerText(m_info);
    m_infoSubcategory = pickerText(m_info);
    info->addWidget(m_infoHeading);
    info->addWidget(m_infoGroup);
    info->addWidget(m_infoSubcategory);
    auto *scroll = new QScrollArea(m_info);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *about = new QWidget;
    auto *aboutLayout = new QVBoxLayout(about);
    aboutLayout->setContentsMargins(0, 0, 0, 0);
    aboutLayout->addWidget(pickerHeading(PickerTexts::aboutGroup, about, 0));
    m_aboutGroup = pickerText(about);
    aboutLayout->addWidget(m_aboutGroup);
    m_aboutSubcategoryTitle = pickerHeading(PickerTexts::aboutSubcategory, about, 0);
    aboutLayout->addWidget(m_aboutSubcategoryTitle);
    m_aboutSubcategory = pickerText(about);
    aboutLayout->addWidget(m_aboutSubcategory);
    aboutLayout->addStretch(1);
    scroll->setWidget(about);
    info->addWidget(scroll, 1);

    m_panels->addWidget(m_selector, 1);
    m_panels->addWidget(m_info, 1);
    column->addLayout(m_panels, 1);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    auto *cancel = new QuarvDialogSecondaryButton({.label = PickerTexts::cancel, .onPressed = [this] { closeQuarvDialog(this); }});
    auto *select = new QuarvDialogPrimaryButton({.label = PickerTexts::select, .onPressed = [this] { choose(); }});
    buttons->addWidget(cancel);
    buttons->addWidget(select);
    column->addLayout(buttons);
    setChild(body);

    connect(m_groups, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_rendering && row >= 0) {
            selectGroup(row);
        }
    });
    connect(m_subcategories, &QListWidget::currentRowChanged, this, [this](int row) {
        if (!m_rendering && row >= 0) {
            selectSubcategory(row);
        }
    });
    connect(m_subcategories, &QListWidget::itemActivated, this, [this] { choose(); });

    m_rendering = true;
    m_groups->setCurrentRow(m_group);
    m_rendering = false;
    renderSubcategories();
    renderInfo();
    resize(920, 620);
}

const MaterialCategoryGroup &MaterialCategoryPickerDialog::currentGroup() const {
    return MaterialCategoryCatalog::groups().at(m_group);
}

const MaterialSubcategory *MaterialCategoryPickerDialog::currentSubcategory() const {
    const auto &subs = currentGroup().subcategories;
    return m_subcategory >= 0 && m_subcategory < subs.size() ? &subs.at(m_subcategory) : nullptr;
}

MaterialCategorySelection MaterialCategoryPickerDialog::currentSelection() const {
    const MaterialSubcategory *sub = currentSubcategory();
    return {currentGroup().name, sub ? sub->name : QString()};
}

void MaterialCategoryPickerDialog::selectGroup(int index) {
    if (index < 0 || index >= MaterialCategoryCatalog::groups().size()) {
        return;
    }
    m_group = index;
    m_subcategory = 0;
    m_rendering = true;
    m_groups->setCurrentRow(index);
    m_rendering = false;
    renderSubcategories();
    renderInfo();
}

void MaterialCategoryPickerDialog::selectSubcategory(int index) {
    if (index < 0 || index >= currentGroup().subcategories.size()) {
        return;
    }
    m_subcategory = index;
    m_rendering = true;
    m_subcategories->setCurrentRow(index);
    m_rendering = false;
    renderInfo();
}

void MaterialCategoryPickerDialog::choose() {
    if (!currentSubcategory()) {
        return;
    }
    closeQuarvDialog(this, QVariant::fromValue(currentSelection()));
}

void MaterialCategoryPickerDialog::renderSubcategories() {
    m_rendering = true;
    m_subcategories->clear();
    for (const MaterialSubcategory &sub : currentGroup().subcategories) {
        m_subcategories->addItem(sub.name);
    }
    m_subcategories->setCurrentRow(m_subcategory);
    m_rendering = false;
}

void MaterialCategoryPickerDialog::renderInfo() {
    const MaterialCategoryGroup &group = currentGroup();
    const MaterialSubcategory *sub = currentSubcategory();
    m_infoHeading->setText(sub ? group.name + MaterialCategoryCatalog::kSeparator + sub->name : group.name);
    m_infoGroup->setText(PickerTexts::groupPrefix + group.name);
    m_infoSubcategory->setVisible(sub != nullptr);
    m_infoSubcategory->setText(sub ? PickerTexts::subcategoryPrefix + sub->name : QString());
    m_aboutGroup->setText(group.description);
    m_aboutSubcategoryTitle->setVisible(sub != nullptr);
    m_aboutSubcategory->setVisible(sub != nullptr);
    m_aboutSubcategory->setText(sub ? sub->description : QString());
}

void MaterialCategoryPickerDialog::adaptToScreen(const QuarvScreenMetrics &metrics) {
    const QSize window = metrics.size;
    m_narrow = window.width() < kNarrowBelow;
    if (m_narrow) {
        setFixedSize(qRound(window.width() * 0.96), qRound(window.height() * 0.92));
        m_panels->setDirection(QBoxLayout::TopToBottom);
        // The information first, then the lists, each half the height.
        m_panels->removeWidget(m_info);
        m_panels->insertWidget(0, m_info, 1);
    } else {
        setFixedSize(920, 620);
        m_panels->setDirection(QBoxLayout::LeftToRight);
        m_panels->removeWidget(m_info);
        m_panels->addWidget(m_info, 1);
    }
}

QCoro::Task<std::optional<MaterialCategorySelection>> showMaterialCategoryPickerDialog(
    QWidget *context, std::optional<MaterialCategorySelection> initialSelection) {
    auto *dialog = new MaterialCategoryPickerDialog(std::move(initialSelection));
    auto showing = showQuarvDialogRoute(context, dialog, QuarvRouteOptions{});
    const std::optional<QVariant> result = co_await std::move(showing);
    co_return quarvValueAs<MaterialCategorySelection>(result);
}

}  // namespace qv
