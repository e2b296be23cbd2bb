#!/usr/bin/env python3
"""Writes the text seeds of the fuzz targets from the project's own files:
the stored definitions in forms/, the layouts, scripts, expressions and
statements stored in them, and a few hand-made filters and settings. The
seeds that need the project's code to run come from vm_fuzz_seedgen.

    python3 tests/fuzz/make_text_seeds.py            (writes tests/fuzz/seeds)
"""
import pathlib
import re

TOP = pathlib.Path(__file__).resolve().parents[2]
SEEDS = TOP / "tests" / "fuzz" / "seeds"


def write(target, name, data):
    folder = SEEDS / target
    folder.mkdir(parents=True, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    (folder / name).write_bytes(data)


def pascal_strings(text):
    """The value of a sequence of 'quoted' parts and #nn characters."""
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == "'":
            j = i + 1
            while j < len(text):
                if text[j] == "'":
                    if j + 1 < len(text) and text[j + 1] == "'":
                        out.append("'")
                        j += 2
                        continue
                    break
                out.append(text[j])
                j += 1
            i = j + 1
        elif c == "#":
            m = re.match(r"#(\d+)", text[i:])
            if not m:
                break
            out.append(chr(int(m.group(1))))
            i += len(m.group(0))
        elif c in " +":
            i += 1
        else:
            break
    return "".join(out)


def blocks(lines, class_pattern):
    """(name, lines) of each object block whose class matches."""
    found = []
    for i, line in enumerate(lines):
        m = re.match(r"^(\s*)(object|inherited) (\w+): (\w+)\s*$", line)
        if not m or not re.fullmatch(class_pattern, m.group(4)):
            continue
        indent = m.group(1)
        for j in range(i + 1, len(lines)):
            if lines[j] == indent + "end":
                body = [l[len(indent):] for l in lines[i:j + 1]]
                body[0] = body[0].replace("inherited ", "object ", 1)
                found.append((m.group(3), body))
                break
    return found


def list_values(lines, start):
    """The strings of a '( ... )' list property starting at lines[start]."""
    items = []
    for line in lines[start + 1:]:
        s = line.strip()
        end = s.endswith(")")
        items.append(pascal_strings(s[:-1] if end else s))
        if end:
            break
    return items


EVENT = re.compile(r"^\s*(On\w+|BeforePrint|AfterPrint|BeforeOpen|AfterOpen|AfterScroll)"
                   r" = \w+\s*$")


def definitions():
    for dfm in sorted((TOP / "forms").glob("*.dfm")):
        write("vcl_definitions", dfm.name, dfm.read_bytes())


def layouts_scripts_and_statements():
    expressions, statements = set(), set()  # statements: (provider, text)
    for dfm in sorted((TOP / "forms").glob("*.dfm")):
        lines = dfm.read_text(encoding="utf-8").splitlines()
        stem = dfm.stem.lower()
        for name, body in blocks(lines, r"TfrxReport|TQuickRep"):
            text = "\n".join(body) + "\n"
            if body[0].endswith("TfrxReport"):
                write("report_layouts", f"{stem}_{name}.frx", b"\x00" + text.encode())
            # The same layout inside a data module, its handlers left out:
            # a definition names only handlers its class has.
            module = "object Fuzz: TDataModule\n" + "".join(
                "  " + l + "\n" for l in body if not EVENT.match(l)) + "end\n"
            write("report_layouts", f"{stem}_{name}_module.dfm", b"\x01" + module.encode())
        for i, line in enumerate(lines):
            s = line.strip()
            if s.startswith("ScriptText.Strings = ("):
                script = "\n".join(list_values(lines, i)) + "\n"
                write("report_scripts", f"{stem}_script{i}.pas", b"\x02" + script.encode())
            elif re.match(r"(Memo\.UTF8|Memo\.Strings|Lines\.Strings) = \($", s):
                for memo in list_values(lines, i):
                    expressions.update(re.findall(r"\[([^\[\]]+)\]", memo))
                    if "[" in memo:
                        write("report_scripts", f"{stem}_memo{i}.txt", b"\x01" + memo.encode())
            elif re.match(r"(Condition|Highlight\.Condition|Expression) = ", s):
                expressions.add(pascal_strings(s.split("=", 1)[1].strip()))
            elif s.startswith("CommandText = ") or s.startswith("SQL.Strings = ("):
                provider = next((pascal_strings(l.split("=", 1)[1].strip())
                                 for l in reversed(lines[max(0, i - 8):i])
                                 if l.strip().startswith("ProviderName = ")), "")
                if s.startswith("SQL.Strings"):
                    statements.add((provider, "\n".join(list_values(lines, i))))
                else:
                    rest = s.split("=", 1)[1].strip()
                    j = i
                    while not rest:
                        j += 1
                        rest = lines[j].strip()
                    parts = [rest]
                    while parts[-1].endswith("+"):
                        j += 1
                        parts.append(lines[j].strip())
                    statements.add((provider, pascal_strings(" ".join(parts))))
    for n, e in enumerate(sorted(expressions)):
        write("report_scripts", f"expr{n:02}.txt", b"\x00" + e.encode())
    # Selector bytes of the statement target: 0 a provider request on SQLite,
    # 1 the PostgreSQL check, 2 the lexical handling; then the provider.
    for n, (provider, text) in enumerate(sorted(x for x in statements if x[1].strip())):
        index = bytes([PROVIDERS.index(provider) if provider in PROVIDERS else 0])
        write("statement_text", f"provider{n:02}.sql", b"\x00" + index + text.encode())
        write("statement_text", f"pg{n:02}.sql", b"\x01" + index + text.encode())
        write("statement_text", f"lexical{n:02}.sql", b"\x02" + text.encode())
    write("statement_text", "provider_selection.sql",
          b"\x00\x00SELECT COD_EMPR, NOM_EMPR FROM GN_EMPRE\x00"
          b'{"params":[{"name":"PSM_COD_EMPR","value":{"t":"i2","v":1}}],'
          b'"conditions":[{"field":"NOM_EMPR","op":"LIKE","value":{"t":"str","v":"EMP%"}}],'
          b'"order":["NOM_EMPR DESC"]}')


# The providers in the order the statement target numbers them.
PROVIDERS = ["DtsGnEmpre", "DtsPEmpresa", "DtsPGnUempr", "DtsPGnDloge", "DtsPTemporal",
             "DtsPNmEntid", "DtsPNmPropa", "DtsPCantEmple", "DtsPNroEmple", "DtsPRepor1",
             "DtsPAporteBase"]

FILTERS = [
    "COD_EMPR = 1",
    "(COD_EMPR >= 1 and COD_EMPR <= 9) or NOM_EMPR <> 'Caja'",
    "not (VAL_APOR < 12.5) and FEC_INGR is not null",
    "[NOMBRE COMPLETO] = 'Ana ''María''' or NOM_EMPR is null",
    "COD_EMPR != -3 and VAL_APOR > .5",
]
HOST_FILTERS = [
    'COD_EMPR 1 "Caja de compensación" AND COD_EMPR=1',
    'and NOM_EMPR LIKE "A%"  "sin cierre',
    '  uno dos   tres AnD  ',
]
SETTINGS = [
    "# servidor\nlisten = 0.0.0.0:8211\ndatabase = postgresql://vorden@db:5432/nomina\n"
    "demo-data = no\nidle-minutes = 45\nthreads = 8\ntrace = on\n"
    "date-format = dd/MM/yyyy\nlaunch-marker-required = yes\n",
    "[servidor]\n; comentario\ndatabase = sqlite:/var/lib/vorden/vorden.db\n"
    "tls-cert = /etc/vorden/cert.pem\ntls-key = /etc/vorden/key.pem\n"
    "database-password = Secreto1\n--listen=127.0.0.1:9000\n--demo-data\n",
    "database = host=db port=5433 user=u dbname=suite sslmode=require\n--threads\n4\n",
]
URLS = [
    "sqlite:/tmp/a.db", "sqlite:///tmp/b.db", "/var/lib/suite.db",
    "postgresql://vorden:clave@127.0.0.1:55432/nomina?sslmode=disable",
    "postgres://[::1]:5432/x", "host='db uno' port=5433 user=u dbname=suite",
    "servidor:8211", "[::1]:8211",
]


def hand_made():
    for n, f in enumerate(FILTERS):
        write("filters", f"dataset{n}.txt", b"\x00" + f.encode())
    for n, f in enumerate(HOST_FILTERS):
        write("filters", f"host{n}.txt", b"\x01" + f.encode())
    for n, s in enumerate(SETTINGS):
        write("server_options", f"settings{n}.ini", b"\x01" + s.encode())
    for n, u in enumerate(URLS):
        write("server_options", f"url{n}.txt", b"\x00" + u.encode())


if __name__ == "__main__":
    definitions()
    layouts_scripts_and_statements()
    hand_made()
