#pragma once

#include <QColor>
#include <QJsonObject>
#include <QString>
#include <QWidget>

namespace qv {

// One record of the audit list, drawn as one widget (a list of a hundred is
// built in a few milliseconds): the action's badge, the title with the
// category and type chips, the area, the date, the author and the summary
// line, and an arrow. Every text is drawn as plain text. A click, Enter or
// Space emits activated().
class AuditRecordCard : public QWidget {
    Q_OBJECT
public:
    struct Texts {
        QString titulo;
        QString categoria;
        QString tipo;
        QString area;
        QString dataHora;
        QString autor;
        QString resumo;  // empty: no summary line
    };

    explicit AuditRecordCard(QJsonObject record, QWidget *parent = nullptr);

    static Texts textsOf(const QJsonObject &record);

    const QJsonObject &record() const { return m_record; }
    const Texts &texts() const { return m_texts; }
    QColor actionColor() const { return m_cor; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void activated();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    struct Geometry {
        QRect badge;
        QRect titulo;
        QRect categoria;
        QRect tipo;
        QRect area;
        QRect dataHora;
        QRect autor;
        QRect resumo;
        QRect seta;
        int height = 0;
    };
    Geometry layoutFor(int width) const;

    QJsonObject m_record;
    Texts m_texts;
    QColor m_cor;
    bool m_hover = false;
};

}  // namespace qv
