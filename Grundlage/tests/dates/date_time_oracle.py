# For each line of the input file: the instant in UTC as seconds since 1970, microseconds, and the text
# written with a fraction of 0, 3 or 6 digits, by Python's datetime.
import datetime
import re
import sys

for line in open(sys.argv[1], encoding="utf-8").read().splitlines():
    text = line[:10] + "T" + line[11:]
    text = re.sub(r"(?i)(z|utc)$", "+00:00", text)
    t = datetime.datetime.fromisoformat(text).astimezone(datetime.timezone.utc)
    seconds = (t - datetime.datetime(1970, 1, 1, tzinfo=datetime.timezone.utc)) // datetime.timedelta(seconds=1)
    written = "%04d-%02d-%02dT%02d:%02d:%02d" % (t.year, t.month, t.day, t.hour, t.minute, t.second)
    if t.microsecond:
        written += ".%03d" % (t.microsecond // 1000) if t.microsecond % 1000 == 0 else ".%06d" % t.microsecond
    print(seconds, t.microsecond, written + "Z")
