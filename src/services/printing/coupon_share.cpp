#include "services/printing/coupon_share.h"

#include "core/errors/user_facing_exception.h"

namespace qv {

namespace {

class UnavailableWhatsAppShare final : public CouponWhatsAppShare {
public:
    QCoro::Task<> share(QWidget *, CouponData, QStringList, std::optional<QString>) override {
        throw UserFacingException(QStringLiteral("O compartilhamento do cupom não está disponível nesta tela."));
        co_return;
    }
};

}  // namespace

std::shared_ptr<CouponWhatsAppShare> CouponWhatsAppShare::createDefault(AppScope &) {
    return std::make_shared<UnavailableWhatsAppShare>();
}

}  // namespace qv
