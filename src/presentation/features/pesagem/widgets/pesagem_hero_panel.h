#pragma once

// The hero of the truck weighing screen: the step caption, "PESO ATUAL", the
// live weight in large figures of equal width (green online, orange offline)
// and the chips of the previous weight, the last weighing and the difference.
// A live-weight change repaints the figures in place: nothing is laid out
// again and no other panel is touched.
#include <QColor>
#include <QString>
#include <QWidget>

class QLabel;

namespace qv {

struct PesagemTicketOperacional;

// A text drawn in one font and colour whose size is fixed by a sample text,
// so a new text repaints it without asking the layout for room.
class PesagemPesoDisplay : public QWidget {
    Q_OBJECT
public:
    PesagemPesoDisplay(int pixelSize, const QString &amostra, QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const { return m_text; }
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    // Paint events since creation (to see that a change repaints).
    int pinturas() const { return m_pinturas; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    QString m_amostra;
    QColor m_color;
    int m_pinturas = 0;
};

class PesagemHeroPanel : public QWidget {
    Q_OBJECT
public:
    static inline const QColor kVerde = QColor(0x2E, 0xB8, 0x5C);
    static inline const QColor kLaranja = QColor(0xF5, 0x8A, 0x1F);

    explicit PesagemHeroPanel(QWidget *parent = nullptr);

    // The ticket's step caption and chips (none: no ticket on screen).
    void setTicket(const PesagemTicketOperacional *ticket);
    // The live weight and the online mark.
    void setPesoAoVivo(double kg, bool online);

    QString legendaEtapa() const;
    QString pesoTexto() const { return m_peso->text(); }
    QColor pesoCor() const { return m_peso->color(); }
    // "Peso anterior: 12.000 kg" and so on, as shown.
    QString chipPesoAnterior() const;
    QString chipUltimaPesagem() const;
    QString chipDiferenca() const;
    QColor corDiferenca() const;
    PesagemPesoDisplay *pesoDisplay() const { return m_peso; }

private:
    QLabel *m_etapa = nullptr;
    QLabel *m_legenda = nullptr;
    PesagemPesoDisplay *m_peso = nullptr;
    QLabel *m_anterior = nullptr;
    QLabel *m_ultima = nullptr;
    QLabel *m_diferenca = nullptr;
    QLabel *m_diferencaValor = nullptr;
};

}  // namespace qv
