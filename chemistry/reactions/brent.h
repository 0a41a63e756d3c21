#pragma once
// Root finding by Brent's method: inverse quadratic interpolation and secant
// steps where they make good progress, bisection where they do not, so the
// bracket always shrinks. The equilibrium step uses it to find the extent of
// reaction at which a reaction quotient equals its constant.

#include <algorithm>
#include <cmath>

namespace chemistry {

enum class RootStatus {
    found,
    // No sign change between x1 and x2 doubled up to four times.
    no_bracket,
    // The iteration limit was reached before the bracket was small enough.
    no_convergence,
};

struct RootResult {
    RootStatus status = RootStatus::no_bracket;
    double x = 0.0;
};

// At most this many evaluations are spent looking for a sign change.
inline constexpr int bracket_tries = 5;
// The iteration count starts at 1 and must stay below this.
inline constexpr int brent_iteration_limit = 100;
// Relative part of the convergence test, a few times the double precision.
inline constexpr double brent_relative_precision = 6e-10;

namespace brent_detail {
inline bool same_sign(double a, double b)
{
    return (a > 0.0 && b > 0.0) || (a < 0.0 && b < 0.0);
}
}  // namespace brent_detail

// A root of f between x1 and a bracket end found by doubling x2, to within
// `tolerance` plus a relative part.
template <class F>
RootResult solve_bracketed(F&& f, double x1, double x2, double tolerance)
{
    using brent_detail::same_sign;
    double fa = f(x1);
    double fb = 0.0;
    bool bracketed = false;
    for (int attempt = 0; attempt < bracket_tries; ++attempt) {
        fb = f(x2);
        if (fa * fb < 0.0) {
            bracketed = true;
            break;
        }
        x2 *= 2.0;
    }
    if (!bracketed)
        return {RootStatus::no_bracket, 0.0};

    double a = x1;
    double b = x2;
    double c = b;
    double fc = fb;
    double d = 0.0;
    double e = 0.0;
    for (int iteration = 1; iteration < brent_iteration_limit; ++iteration) {
        // Keep the root between b and c.
        if (same_sign(fb, fc)) {
            c = a;
            fc = fa;
            d = e = b - a;
        }
        // b is the best estimate so far.
        if (std::abs(fc) < std::abs(fb)) {
            a = b;
            b = c;
            c = a;
            fa = fb;
            fb = fc;
            fc = fa;
        }
        const double tol1 = brent_relative_precision * std::abs(b) + 0.5 * tolerance;
        const double xm = 0.5 * (c - b);
        if (std::abs(xm) <= tol1 || fb == 0.0)
            return {RootStatus::found, b};
        if (std::abs(e) >= tol1 && std::abs(fa) > std::abs(fb)) {
            const double s = fb / fa;
            double p = 0.0;
            double q = 0.0;
            if (a == c) {
                p = 2.0 * xm * s;
                q = 1.0 - s;
            } else {
                const double qa = fa / fc;
                const double r = fb / fc;
                p = s * (2.0 * xm * qa * (qa - r) - (b - a) * (r - 1.0));
                q = (qa - 1.0) * (r - 1.0) * (s - 1.0);
            }
            if (p > 0.0)
                q = -q;
            p = std::abs(p);
            // Interpolate only while the step stays well inside the bracket and
            // shrinks faster than the one before last.
            if (2.0 * p < std::min(3.0 * xm * q - std::abs(tol1 * q), std::abs(e * q))) {
                e = d;
                d = p / q;
            } else {
                d = xm;
                e = d;
            }
        } else {
            d = xm;
            e = d;
        }
        a = b;
        fa = fb;
        b += std::abs(d) > tol1 ? d : std::copysign(tol1, xm);
        fb = f(b);
    }
    return {RootStatus::no_convergence, b};
}

}  // namespace chemistry
