#pragma once

#include <QByteArray>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace qv {

class QuarvProgressRing;

// The load state of one picture of a gallery page: loading, its bytes, or a
// text to show instead of it.
struct SlideCarregado {
    bool carregando = true;
    std::optional<QByteArray> bytes;
    std::optional<QString> erro;

    static SlideCarregado carregado(std::optional<QByteArray> bytes, std::optional<QString> erro) {
        return {.carregando = false, .bytes = std::move(bytes), .erro = std::move(erro)};
    }
    bool operator==(const SlideCarregado &other) const = default;
};

// Shows one SlideCarregado on black with rounded corners: a progress
// indicator while it loads, its error text centred, or its picture decoded at
// most at the area's size and fitted inside it. The picture can be zoomed from
// 0.5 to 5 times (wheel, pinch, "+"/"-" keys; "0" or a double click fits it
// again) and, when zoomed in, dragged; it may leave the area by at most 80
// pixels on each side. At the fitted size a drag is left to the parent, so a
// page view around it can be swiped.
class AreaImagemZoomavel : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kEscalaMinima = 0.5;
    static constexpr qreal kEscalaMaxima = 5.0;
    static constexpr qreal kMargemLimite = 80;
    static constexpr int kRaioCantos = 10;

    explicit AreaImagemZoomavel(QWidget *parent = nullptr);

    void setSlide(SlideCarregado slide);
    const SlideCarregado &slide() const { return m_slide; }

    // The shown error text: the slide's, or the decoding failure of its bytes;
    // empty when none is shown.
    QString textoErro() const;
    bool mostraCarregando() const;
    bool temImagem() const { return !m_imagem.isNull(); }
    // The decoded picture's size (never above the area's size when decoded).
    QSize tamanhoDecodificado() const { return m_imagem.size(); }

    qreal escala() const { return m_escala; }
    QPointF deslocamento() const { return m_deslocamento; }
    // Zooms to the scale (bounded) keeping the point of the area under ancora
    // in place.
    void definirEscala(qreal escala, QPointF ancora);
    void ampliar(qreal fator);
    // Back to the fitted picture.
    void ajustar();
    // Moves the picture by delta, within the boundary.
    void deslocar(QPointF delta);
    // "+" (or "="), "-" and "0" as the area takes them; false for any other
    // key or when there is no picture. The gallery holding the keyboard focus
    // hands them on.
    bool aplicarTeclaZoom(int tecla);
    // Where the picture is drawn, in the area's coordinates.
    QRectF retanguloImagem() const;

Q_SIGNALS:
    void escalaAlterada(qreal escala);

protected:
    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void decodificar();
    void atualizarFilhos();
    // The fitted picture's rectangle at scale 1.
    QRectF retanguloAjustado() const;
    void limitarDeslocamento();

    SlideCarregado m_slide;
    QImage m_imagem;
    QSize m_tamanhoDecodificacao;
    bool m_falhaDecodificacao = false;
    qreal m_escala = 1.0;
    QPointF m_deslocamento;
    std::optional<QPointF> m_arrasto;
    QuarvProgressRing *m_progresso = nullptr;
    QLabel *m_erro = nullptr;
};

}  // namespace qv
