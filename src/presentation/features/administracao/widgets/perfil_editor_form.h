#pragma once

#include "presentation/features/administracao/state/perfil_editor_session.h"

#include <QList>
#include <QWidget>

#include <memory>

class QCheckBox;
class QLabel;

namespace qv {

class FormTextField;
class PermissionGroupCard;

// The profile form shared by the editor's dialog and page: identification
// (code for a new profile, name, description) and one expandable card per
// screen with the permission check boxes. Edits go straight into the session;
// every switch redraws all cards, since a code may stand in several of them.
class PerfilEditorForm : public QWidget {
    Q_OBJECT
public:
    explicit PerfilEditorForm(std::shared_ptr<PerfilEditorSession> session, QWidget *parent = nullptr);

    const std::shared_ptr<PerfilEditorSession> &session() const { return m_session; }

    // Null for an existing profile (its code is not shown).
    FormTextField *codigoField() const { return m_codigo; }
    FormTextField *nomeField() const { return m_nome; }
    FormTextField *descricaoField() const { return m_descricao; }
    const QList<PermissionGroupCard *> &groupCards() const { return m_cards; }
    PermissionGroupCard *groupCard(const QString &groupId) const;

    // Shows the working set again on every card.
    void refresh();

private:
    std::shared_ptr<PerfilEditorSession> m_session;
    FormTextField *m_codigo = nullptr;
    FormTextField *m_nome = nullptr;
    FormTextField *m_descricao = nullptr;
    QList<PermissionGroupCard *> m_cards;
};

// One screen group of the form: icon, title and a subtitle with the count of
// marked codes; opened, the group's buttons and one check box per code.
class PermissionGroupCard : public QWidget {
    Q_OBJECT
public:
    PermissionGroupCard(PermissionScreenGroup group, bool readOnly, QWidget *parent = nullptr);

    const PermissionScreenGroup &group() const { return m_group; }
    bool isExpanded() const;
    void setExpanded(bool expanded);
    QCheckBox *checkBox(const QString &code) const;
    QString subtitleText() const;
    // "all", "some" or "none": the mark beside the group's buttons.
    QString markState() const { return m_markState; }

    void showMarked(const QSet<QString> &set);

Q_SIGNALS:
    void toggled(const QString &code, bool on);
    void groupToggled(bool on);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    PermissionScreenGroup m_group;
    QWidget *m_header = nullptr;
    QWidget *m_body = nullptr;
    QLabel *m_subtitle = nullptr;
    QLabel *m_mark = nullptr;
    QLabel *m_chevron = nullptr;
    QList<QCheckBox *> m_boxes;
    QString m_markState;
};

}  // namespace qv
