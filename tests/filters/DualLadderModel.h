#pragma once

#include <cmath>
#include <complex>

/** The small-signal response of the Dual ladder written from its defining formulas, in double
    precision: four stages y = p y + (1 - p) (x + 0.3 x') / 1.3 at `ratio` times the base rate with
    p = Pade exp (-2 pi fc / base rate), input gain comp (d) d and feedback -4 r comp (d2) d2 from the
    last stage's previous sample, the input share h and the output mix of the response table. */
namespace dualmodel
{
inline double tanhApprox (double x)
{
    const double x2 = x * x;
    return x * (135135.0 + x2 * (17325.0 + x2 * (378.0 + x2))) / (135135.0 + x2 * (62370.0 + x2 * (3150.0 + 28.0 * x2)));
}

/** The saturation table's slope around 0: its two points nearest 0 lie at +-20 / 511. */
inline double saturationSlope()
{
    const double x = 20.0 / 511.0;
    return tanhApprox (x) / x;
}

inline double pade (double w)
{
    return (1680.0 + w * (840.0 + w * (180.0 + w * (20.0 + w)))) / (1680.0 + w * (-840.0 + w * (180.0 + w * (-20.0 + w))));
}

inline double compensation (double d) { return 0.6103 * std::pow (d, -2.642) + 0.3903; }

/** Cutoff in Hz for a normalised cutoff value (26 .. 20060 Hz). */
inline double cutoffHz (double value) { return 26.0 * std::pow (20060.0 / 26.0, value); }

/** The normalised cutoff value for a cutoff in Hz. */
inline double cutoffValue (double hz) { return std::log (hz / 26.0) / std::log (20060.0 / 26.0); }

/** |H| at signalHz for response 0..3 (2-pole LP, 2-pole HP, 4-pole LP, 4-pole HP). */
inline double gain (int response, double cutoff, double signalHz, double baseRate, double r = 0.1, double drive = 0.0, int ratio = 2)
{
    static const double mixes[4][5] = { { 0, 0, 1.2, 0, 0 }, { 1.2, -2.4, 1.2, 0, 0 }, { 0, 0, 0, 0, 1.2 }, { 1.2, -4.8, 7.2, -4.8, 1.2 } };
    const double h = (response == 0 || response == 2) ? 0.5 : 0.0;

    const double d = 1.0 + 5.0 * drive;
    const double d2 = 0.96 + 0.04 * d;
    const double gu = compensation (d) * d * saturationSlope();
    const double gv = compensation (d2) * d2 * saturationSlope();

    const double pi = 3.14159265358979323846;
    const double p = pade (-2.0 * pi * cutoff / baseRate);
    const std::complex<double> zInv = std::polar (1.0, -2.0 * pi * signalHz / (ratio * baseRate));
    const std::complex<double> stage = (1.0 - p) / 1.3 * (1.0 + 0.3 * zInv) / (1.0 - p * zInv);

    std::complex<double> mix = 0.0, power = 1.0;
    for (int i = 0; i < 5; ++i, power *= stage)
        mix += mixes[response][i] * power;

    const std::complex<double> x0 = (1.0 + 4.0 * r * h) * gu / (1.0 + 4.0 * r * gv * zInv * power / stage);
    return std::abs (mix * x0);
}
} // namespace dualmodel
