#pragma once

#include "presentation/widgets/dialog/quarv_dialog_frame.h"
#include "presentation/widgets/dialog/quarv_screen_metrics.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <qcoro/qcorotask.h>

#include <optional>

class QBoxLayout;
class QLabel;
class QListWidget;
class QVBoxLayout;
class QWidget;

namespace qv {

// A titled paragraph of the information panel.
struct GroupedChoiceNote {
    QString title;
    QString text;
};

// What the information panel shows for the current choice: a heading, short
// lines under it and, in the part that scrolls, the notes.
struct GroupedChoiceInfo {
    QString heading;
    QStringList lines;
    QList<GroupedChoiceNote> notes;
};

struct GroupedChoiceOption {
    QString label;
    // What the dialog closes with when this option is chosen.
    QVariant value;
    GroupedChoiceInfo info;
};

struct GroupedChoiceGroup {
    QString label;
    QList<GroupedChoiceOption> options;
    // Shown while the group has no option to choose.
    GroupedChoiceInfo info;
};

struct GroupedChoiceTexts {
    QString title;
    QString close = QStringLiteral("Fechar");
    QString lead;
    QString groups;
    QString options;
    QString cancel = QStringLiteral("Cancelar");
    QString select = QStringLiteral("Selecionar");
};

// The object names of the dialog and of the parts a test or a style looks for.
struct GroupedChoiceObjectNames {
    QString dialog;
    QString close;
    QString groups;
    QString options;
    QString info;
};

// The groups and their options, the texts, and the choice the dialog opens on
// (the first group when `group` is out of range; no option chosen when
// `option` is out of the group's range).
struct GroupedChoices {
    QList<GroupedChoiceGroup> groups;
    GroupedChoiceTexts texts;
    GroupedChoiceObjectNames names;
    int group = 0;
    int option = 0;
};

// The groups and the current group's options side by side with what the
// current choice is about; below 640 wide the information stands above the
// lists. Picking a group takes its first option.
class GroupedChoiceDialog : public QuarvDialogFrame, public QuarvScreenAdaptive {
    Q_OBJECT
public:
    static constexpr int kNarrowBelow = 640;
    static constexpr int kWideWidth = 920;
    static constexpr int kWideHeight = 620;

    explicit GroupedChoiceDialog(GroupedChoices choices, QWidget *parent = nullptr);

    int currentGroup() const { return m_group; }
    // −1 when the current group has no option at that place.
    int currentOption() const;
    // The current option's value; invalid without an option.
    QVariant currentValue() const;

    void selectGroup(int index);
    void selectOption(int index);
    // Closes with the current option's value (nothing happens without an option).
    void choose();

    QListWidget *groupList() const { return m_groups; }
    QListWidget *optionList() const { return m_options; }
    QWidget *infoPanel() const { return m_info; }
    bool isNarrow() const { return m_narrow; }

    void adaptToScreen(const QuarvScreenMetrics &metrics) override;

private:
    const GroupedChoiceGroup *group() const;
    const GroupedChoiceOption *option() const;
    void renderOptions();
    void renderInfo();

    GroupedChoices m_choices;
    int m_group = 0;
    int m_option = -1;
    bool m_narrow = false;
    bool m_rendering = false;
    QBoxLayout *m_panels = nullptr;
    QListWidget *m_groups = nullptr;
    QListWidget *m_options = nullptr;
    QWidget *m_info = nullptr;

    // The information panel's labels, kept and reused from one choice to the
    // next: the heading, the lines under it (in m_infoLayout) and each note's
    // title and text (in m_notesLayout, above its closing stretch).
    QLabel *m_infoHeading = nullptr;
    QVBoxLayout *m_infoLayout = nullptr;
    QList<QLabel *> m_infoLines;
    QVBoxLayout *m_notesLayout = nullptr;
    QList<std::pair<QLabel *, QLabel *>> m_notes;
};

// Opens the dialog; completes with the chosen option's value, or none when
// the user cancels, closes it or taps outside it.
QCoro::Task<std::optional<QVariant>> showGroupedChoiceDialog(QWidget *context, GroupedChoices choices);

}  // namespace qv
