#pragma once

// The pin colour chooser ("Cor do pino · <label>"): the ten marker colours as
// round swatches, "Cancelar" and "Salvar cor". The chosen colour is saved on
// this device first, then sent to the service; the screen then reloads.
// Opened from the operational map's detail panel.
#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

namespace qv {

class CacambasController;

struct CacambasCorMarcadorTexts {
    static inline const QString kTituloPrefixo = QStringLiteral("Cor do pino · ");
    static inline const QString kRotuloPadrao = QStringLiteral("Caçamba");
    static inline const QString kCancelar = QStringLiteral("Cancelar");
    static inline const QString kSalvar = QStringLiteral("Salvar cor");
    static inline const QString kAtualizada = QStringLiteral("Cor do pino atualizada.");
    static inline const QString kSalvaNoAparelho =
        QStringLiteral("Cor salva no aparelho. Envie online quando houver internet.");
};

// One round swatch of the chooser (42 px): a black ring 3 px wide and a white
// check mark when chosen, a white ring 1 px wide otherwise, over a soft shadow.
class CacambaCorPinoSwatch : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr int kDiametro = 42;

    explicit CacambaCorPinoSwatch(QColor cor, QWidget *parent = nullptr);
    QColor cor() const { return m_cor; }
    bool escolhida() const { return m_escolhida; }
    void setEscolhida(bool escolhida);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_cor;
    bool m_escolhida = false;
};

// The swatches in a wrapping row, 10 px apart; the choice starts at `atual`
// (no swatch shows chosen when it is not in the palette).
class CacambasCorMarcadorPicker : public QWidget {
    Q_OBJECT
public:
    explicit CacambasCorMarcadorPicker(QColor atual, QWidget *parent = nullptr);
    QColor escolha() const { return m_escolha; }
    const QList<CacambaCorPinoSwatch *> &swatches() const { return m_swatches; }

Q_SIGNALS:
    void escolhaChanged(QColor cor);

private:
    QColor m_escolha;
    QList<CacambaCorPinoSwatch *> m_swatches;
};

// The dialog alone: the colour chosen with "Salvar cor", none when cancelled
// or dismissed.
QCoro::Task<std::optional<QColor>> showCacambasCorMarcadorDialog(QWidget *context, QString rotulo, QColor atual);

// The whole flow: nothing for an id not above 0; after "Salvar cor" the
// colour is saved on the device, sent to the service, the outcome told in the
// screen's message bar and the screen reloaded (nothing of that once the
// context is gone).
QCoro::Task<> escolherCorMarcadorCacamba(QWidget *context, CacambasController &controller, qint64 id, QString rotulo,
                                         QColor atual);

}  // namespace qv
