#!/usr/bin/env python3
"""Makes the bundled synthetic census-like sample: census.asc (fixed-format
microdata, one person per line, grouped in households), census.rdx (its
metadata) and census_*.cdl (codelists). Every value is drawn from a fixed
linear congruential generator, so running it again gives the same files
byte for byte. No real person is described.

    python3 samples/make_census.py [folder]
"""
import os
import sys

HOUSEHOLDS = 1200

class Lcg:
    """The 15-bit generator of the C library (0..32767)."""
    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 214013 + 2531011) & 0xFFFFFFFF
        return (self.state >> 16) & 0x7FFF

    def below(self, n):
        return self.next() % n

    def pick(self, weights):
        total = sum(weights)
        r = self.below(total)
        for i, w in enumerate(weights):
            if r < w:
                return i
            r -= w
        return len(weights) - 1

REGIONS = ["North", "East", "South", "West", "Centre", "Coast", "Islands", "Capital"]
REGION_WEIGHTS = [12, 10, 14, 11, 9, 6, 2, 20]
MARITAL = ["Single", "Married", "Divorced", "Widowed"]
EDUCATION = ["None", "Primary", "Lower secondary", "Upper secondary", "Vocational", "Bachelor", "Master", "Doctorate"]
OCCUPATIONS = ["Manager", "Professional", "Technician", "Clerk", "Service worker", "Farmer", "Craft worker",
               "Machine operator", "Elementary occupation", "Armed forces", "Student", "Retired", "Homemaker",
               "Unemployed"]

# name, start, length, missing codes, keyword lines (after the variable line)
VARIABLES = [
    ("HHID", 1, 5, [], ["<HOUSE_ID>"]),
    ("REGION", 6, 1, ["9"], ["<RECODABLE>", "<IDLEVEL> 1", "<SUPPRESSWEIGHT> 50", "<CODELIST> \"census_region.cdl\""]),
    ("HHSIZE", 7, 1, ["9"], ["<RECODABLE>", "<HOUSEHOLD>", "<IDLEVEL> 2", "<SUPPRESSWEIGHT> 50"]),
    ("SEX", 8, 1, ["9"], ["<RECODABLE>", "<IDLEVEL> 1", "<SUPPRESSWEIGHT> 50", "<CODELIST> \"census_sex.cdl\""]),
    ("AGE", 9, 3, ["999"], ["<RECODABLE>", "<IDLEVEL> 1", "<SUPPRESSWEIGHT> 50", "<TRUNCABLE>"]),
    ("MARSTAT", 12, 1, ["9"], ["<RECODABLE>", "<IDLEVEL> 2", "<SUPPRESSWEIGHT> 50",
                               "<CODELIST> \"census_marstat.cdl\""]),
    ("EDUC", 13, 1, ["9"], ["<RECODABLE>", "<IDLEVEL> 2", "<SUPPRESSWEIGHT> 30", "<CODELIST> \"census_educ.cdl\""]),
    ("OCCUP", 14, 2, ["99", "98"], ["<RECODABLE>", "<IDLEVEL> 3", "<SUPPRESSWEIGHT> 20", "<TRUNCABLE>",
                                    "<CODELIST> \"census_occup.cdl\""]),
    ("INCOME", 16, 7, [], ["<NUMERIC>"]),
    ("WEIGHT", 23, 7, [], ["<WEIGHT>", "<NUMERIC>", "<DECIMALS> 2"]),
]

def person(rng, region, size, index):
    if index == 0:
        age = 20 + rng.below(65)
    elif index == 1:
        age = 18 + rng.below(70)
    else:
        age = rng.below(25)
    sex = 1 + rng.below(2)
    if age < 18:
        marital, educ, occup = 1, min(age // 6, 3), 11 if age >= 6 else 99
    else:
        marital = 1 + rng.pick([30, 50, 12, 8]) if index < 2 else 1
        educ = rng.pick([2, 10, 15, 25, 20, 15, 10, 3])
        occup = 12 if age >= 67 else 1 + rng.pick([6, 12, 10, 10, 12, 3, 9, 7, 8, 1, 3, 0, 5, 6])
    # a few unknown answers, as in every census
    if rng.below(200) == 0:
        educ = 9
    if occup != 99 and rng.below(150) == 0:
        occup = 98
    if rng.below(400) == 0:
        age_text = "999"
    else:
        age_text = "%3d" % age
    income = 0 if age < 16 else rng.below(60000) + rng.below(40000) * (educ % 9) // 4
    weight = 80 + rng.below(40) + REGION_WEIGHTS[region - 1] * 3 + rng.below(100) / 100.0
    return "%1d%1d%1d%s%1d%1d%2d%7d%7.2f" % (region, min(size, 9), sex, age_text, marital, educ, occup, income,
                                            weight)

def write_crlf(path, lines):
    with open(path, "wb") as out:
        for line in lines:
            out.write(line.encode("ascii") + b"\r\n")

def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    rng = Lcg(20240601)
    records = []
    for hh in range(1, HOUSEHOLDS + 1):
        region = 1 + rng.pick(REGION_WEIGHTS)
        size = 1 + rng.pick([28, 32, 16, 15, 6, 2, 1])
        for index in range(size):
            records.append("%5d" % hh + person(rng, region, size, index))
    write_crlf(os.path.join(folder, "census.asc"), records)

    meta = []
    for name, start, length, missing, keywords in VARIABLES:
        line = "%s %d %d" % (name, start, length)
        for code in missing:
            line += " \"%s\"" % code
        meta.append(line)
        meta.extend("  " + k for k in keywords)
    write_crlf(os.path.join(folder, "census.rdx"), meta)

    def codelist(name, labels, missing):
        lines = ["%d,%s" % (i + 1, label) for i, label in enumerate(labels)]
        lines.extend("%s,%s" % (code, label) for code, label in missing)
        write_crlf(os.path.join(folder, "census_%s.cdl" % name), lines)
    codelist("region", REGIONS, [("9", "Unknown")])
    codelist("sex", ["Male", "Female"], [("9", "Unknown")])
    codelist("marstat", MARITAL, [("9", "Unknown")])
    codelist("educ", EDUCATION, [("9", "Unknown")])
    write_crlf(os.path.join(folder, "census_occup.cdl"),
               ["%2d,%s" % (i + 1, label) for i, label in enumerate(OCCUPATIONS)] +
               ["98,Not stated", "99,Not applicable"])
    print("%d records in %d households" % (len(records), HOUSEHOLDS))

if __name__ == "__main__":
    main()
