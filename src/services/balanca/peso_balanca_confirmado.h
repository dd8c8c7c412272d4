#pragma once

namespace qv {

// A weight confirmed for capture: stable, above 0 and unchanged between two
// readings 150 ms apart.
struct PesoBalancaConfirmado {
    double pesoKg = 0.0;

    bool operator==(const PesoBalancaConfirmado &other) const = default;
};

}  // namespace qv
