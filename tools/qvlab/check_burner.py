"""Runs the burner example and checks its figures: the first lit minute warms
the beaker by 10-40 K; once boiling it stays within 0.6 K of the boiling
point of water for a minute and in that minute boils off about what the
flame gives at that temperature, judged from the first minute (the heat the
flame gives falls with the glass's temperature as 823 K - T); a step of the
lit burner adds 20 cm3 of burned gas, 1.64 cm3 of it CO2, to the room air
and no methane, and the gas turned off adds nothing; the burner's roar
loops."""

import sys

from example_check import run_example

BOILING_POINT = 373.0
FLAME = 823.0
LATENT_HEAT = 2257.0  # J/g
WATER = 18.015        # g/mol

lines, _ = run_example()
airs = [l for l in lines if "volume_cm3" in l and "id" not in l]
beaker = [l for l in lines if l.get("name") == "beaker_250"]
sounds = [l for l in lines if "sound" in l]
failures = []


def check(ok, text):
    if not ok:
        failures.append(text)


def gas(air, name):
    return air["species"].get(name, {}).get("cm3", 0.0)


check(len(airs) == 3, f"expected three air reports, got {len(airs)}")
off = airs[0]
stepped = [a for a in airs[1:] if gas(a, "CO2[g]") > gas(off, "CO2[g]") + 0.5]
check(len(stepped) == 1, "exactly one of the two lit ticks should have stepped the burner")
for a in stepped:
    added = gas(a, "CO2[g]") - gas(off, "CO2[g]")
    check(abs(added - 1.64) <= 0.15, f"a lit step added {added:.3f} cm3 of CO2, not 1.64 +- 0.15")
for a in airs:
    check(gas(a, "CH4[g]") == 0.0, f"methane in the room air at {a['time_s']} s")

start = beaker[0]
times = [b["time_s"] - start["time_s"] for b in beaker]
temps = [b["temperature_K"] for b in beaker]
water = [b["liquid"]["species"]["H2O[l]"]["mol"] * WATER for b in beaker]
minute = times.index(60.0) if 60.0 in times else None
check(minute is not None, "no report a minute after lighting")
if minute is not None:
    rise = temps[minute] - temps[0]
    check(10.0 <= rise <= 40.0, f"the first minute warmed the beaker by {rise:.1f} K, not 10-40")
    mean = sum(temps[:minute + 1]) / (minute + 1)
    capacity = start["heat_capacity_J_per_K"]
    expected = rise * capacity * (FLAME - BOILING_POINT) / (FLAME - mean) / LATENT_HEAT
    boiling = [i for i, t in enumerate(temps) if abs(t - BOILING_POINT) <= 0.6]
    check(bool(boiling), "the water never boiled")
    if boiling:
        first = boiling[0]
        check(2 * 60 <= times[first] <= 8 * 60, f"boiled after {times[first]:.0f} s, not in 2-8 minutes")
        later = [i for i in range(first, len(times)) if times[i] - times[first] <= 60.0 + 1e-6]
        check(times[later[-1]] - times[first] >= 60.0 - 1e-6, "the example ends before a minute of boiling")
        for i in later:
            check(abs(temps[i] - BOILING_POINT) <= 0.6, f"at {times[i]:.0f} s the boiling water is at {temps[i]:.2f} K")
        lost = water[first] - water[later[-1]]
        check(0.5 * expected <= lost <= 1.2 * expected,
              f"a minute's boiling lost {lost:.2f} g, not 0.5-1.2 x {expected:.2f} g")
        print(f"first minute +{rise:.1f} K, boiling after {times[first]:.0f} s, "
              f"{lost:.2f} g boiled off in a minute (expected about {expected:.2f} g)")
loops = {s["sound"] for s in sounds if s["loop"]}
check("flames" in loops, f"no looping 'flames' among the sounds {sorted(loops)}")
if failures:
    sys.exit("\n".join(failures))
