# Writes the canonical text of a JSON document on its own terms and prints its SHA-256, then the text.
# Member order is kept as given (records), numbers with a point or exponent are floats.
import hashlib
import json
import math
import sys


def number(x):
    if isinstance(x, bool):
        return "true" if x else "false"
    if isinstance(x, int):
        return str(x)
    if math.isnan(x) or math.isinf(x):
        return "null"
    if x == 0:
        return "-0.0" if math.copysign(1, x) < 0 else "0.0"
    digits, exp = shortest(abs(x))
    sign = "-" if x < 0 else ""
    point = exp + 1  # position of the decimal point after the first digit
    if -5 <= exp <= 15:
        if point <= 0:
            return sign + "0." + "0" * (-point) + digits
        if point >= len(digits):
            return sign + digits + "0" * (point - len(digits)) + ".0"
        return sign + digits[:point] + "." + digits[point:]
    mant = digits[0] + ("." + digits[1:] if len(digits) > 1 else "")
    return sign + mant + "e" + ("+" if exp >= 0 else "-") + str(abs(exp))


def shortest(a):
    r = repr(a)  # shortest round-trip digits
    if "e" in r:
        m, e = r.split("e")
        e = int(e)
    else:
        m, e = r, 0
    if "." in m:
        whole, frac = m.split(".")
    else:
        whole, frac = m, ""
    digits = (whole + frac).lstrip("0")
    lead = len(whole + frac) - len((whole + frac).lstrip("0"))
    exp = e + len(whole) - 1 - lead
    return digits.rstrip("0") or "0", exp


def string(s):
    out = ['"']
    for ch in s:
        o = ord(ch)
        if ch == '"':
            out.append('\\"')
        elif ch == "\\":
            out.append("\\\\")
        elif o < 0x20:
            out.append({8: "\\b", 9: "\\t", 10: "\\n", 12: "\\f", 13: "\\r"}.get(o, "\\u%04x" % o))
        else:
            out.append(ch)
    out.append('"')
    return "".join(out)


class Obj(list):
    pass


def write(v):
    if v is None:
        return "null"
    if isinstance(v, str):
        return string(v)
    if isinstance(v, (bool, int, float)):
        return number(v)
    if isinstance(v, Obj):
        return "{" + ",".join(string(k) + ":" + write(x) for k, x in v) + "}"
    if isinstance(v, list):
        return "[" + ",".join(write(x) for x in v) + "]"
    raise TypeError(v)


text = open(sys.argv[1], encoding="utf-8").read()
doc = json.loads(text, object_pairs_hook=Obj, parse_float=float)
canon = write(doc).encode("utf-8")
print(hashlib.sha256(canon).hexdigest())
sys.stdout.write(canon.decode("utf-8"))
