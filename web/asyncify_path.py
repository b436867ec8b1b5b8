#!/usr/bin/env python3
"""Writes the functions of the page's module that can be on the stack while the key wait
(the import wordloom_wait_for_input) or fsync gives the page back: the list for
ASYNCIFY_ONLY.

Usage: asyncify_path.py PROBE.wasm OUT.txt

A function is on the way when it calls the wait, calls a function on the way, or makes an
indirect call (a call_indirect, or a call through one of the exception-catching invoke_*
imports) that can reach one: through a function pointer of a known value, that function;
otherwise any function of the table with the call's signature that is on the way. Only
the program's own functions and std::function's call the program back through pointers:
the indirect calls of the C and C++ libraries' other functions (streams, locales,
printf) never lead back into the program, so theirs are not followed.
"""
import re
import subprocess
import sys

WAIT = "wordloom_wait_for_input"
# Asynchronous too in a build with Asyncify: fsync, which writes an IndexedDB-backed
# folder through to the browser's storage before it returns.
OTHER_ASYNC_IMPORTS = {"__wasi_fd_sync", "fd_sync"}
LETTER_TYPES = {"v": None, "i": "i32", "j": "i64", "f": "f32", "d": "f64"}


def unescape(name):
    # wasm-dis writes a name's unusual characters as \hh.
    return re.sub(r"\\([0-9a-fA-F]{2})", lambda m: chr(int(m.group(1), 16)), name)


def signature_key(params, results):
    return (tuple(params), tuple(results))


def calls_back(name):
    name = unescape(name)
    return "wordloom::" in name or "std::__2::__function::" in name or "std::__2::function<" in name


def main():
    probe, out_path = sys.argv[1], sys.argv[2]
    text = subprocess.run(["wasm-dis", probe], check=True, capture_output=True, text=True).stdout
    lines = text.splitlines()

    type_signature = {}  # type name -> (params, results)
    for line in lines:
        m = re.match(r"\s*\(type (\$[^\s()]+) \(func(.*)\)\)\s*$", line)
        if m:
            params = re.findall(r"\(param ([^)]*)\)", m.group(2))
            results = re.findall(r"\(result ([^)]*)\)", m.group(2))
            type_signature[m.group(1)] = signature_key(" ".join(params).split(), " ".join(results).split())

    # Function name -> the import's own name (the linker may shorten the field's).
    imports = {}
    for line in lines:
        m = re.match(r'\s*\(import "[^"]*" "[^"]*" \(func (\$[^\s()]+)', line)
        if m:
            imports[m.group(1)] = m.group(1)[1:]

    # Functions: name -> (signature, body lines).
    functions = {}
    current = None
    for line in lines:
        m = re.match(r" \(func (\$[^\s()]+)(.*)$", line)
        if m:
            current = m.group(1)
            params = re.findall(r"\(param \$\S+ (\w+)\)", m.group(2))
            results = re.findall(r"\(result (\w+)\)", m.group(2))
            functions[current] = (signature_key(params, results), [])
            continue
        if line.startswith(" (") and not line.startswith(" (func"):
            current = None
        if current:
            functions[current][1].append(line)

    # The table: index -> function name.
    table = {}
    for line in lines:
        m = re.match(r"\s*\(elem (?:\$\S+ )?\(i32\.const (\d+)\)(?: func)? (.*)\)\s*$", line)
        if m:
            for i, name in enumerate(m.group(2).split()):
                table[int(m.group(1)) + i] = name
    table_of_signature = {}
    for name in table.values():
        if name in functions:
            table_of_signature.setdefault(functions[name][0], set()).add(name)

    # Each function's calls: direct callees, and indirect ones as signatures.
    direct = {}
    indirect = {}
    for name, (_, body) in functions.items():
        callees, signatures = set(), set()
        for i, line in enumerate(body):
            m = re.search(r"\(call (\$[^\s()]+)", line)
            if m:
                callee = m.group(1)
                field = imports.get(callee, "")
                # An invoke_* with a 64-bit argument goes through the linker's
                # legalfunc$invoke_* wrapper of the import.
                if callee.startswith("$legalfunc$invoke_"):
                    field = callee[len("$legalfunc$"):]
                if field.startswith("invoke_"):
                    letters = field[len("invoke_"):]
                    # The function pointer is the first operand, on the next line.
                    pointer = re.match(r"\s*\(i32\.const (\d+)\)", body[i + 1]) if i + 1 < len(body) else None
                    if pointer and int(pointer.group(1)) in table:
                        callees.add(table[int(pointer.group(1))])
                    else:
                        result = LETTER_TYPES[letters[0]]
                        params = [LETTER_TYPES[c] for c in letters[1:]]
                        signatures.add(signature_key(params, [result] if result else []))
                else:
                    callees.add(callee)
            m = re.search(r"\(call_indirect (?:\$\S+ )?\(type (\$[^\s()]+)\)", line)
            if m:
                signatures.add(type_signature[m.group(1)])
        direct[name] = callees
        indirect[name] = signatures

    wait = [name for name, field in imports.items() if field == WAIT]
    if not wait:
        sys.exit("asyncify_path.py: the module does not import " + WAIT)
    on_way = set(wait) | {name for name, field in imports.items() if field in OTHER_ASYNC_IMPORTS}
    changed = True
    while changed:
        changed = False
        sleeping_signatures = {sig for sig, names in table_of_signature.items() if names & on_way}
        for name in functions:
            if name in on_way:
                continue
            if direct[name] & on_way or (calls_back(name) and indirect[name] & sleeping_signatures):
                on_way.add(name)
                changed = True

    names = sorted(unescape(n[1:]) for n in on_way if n in functions)
    # The linker's list reading takes '.', '#' and '?' for other characters; '*' matches any.
    names = [re.sub(r"[.#?]", "*", n) for n in names]
    # The exception-catching invoke_* imports call back through the linker's dynCall_*
    # trampolines (legalstub$dynCall_* where an argument has 64 bits), which the probe
    # does not have, and a 64-bit argument's invoke_* goes out through legalfunc$invoke_*.
    names += ["dynCall_*", "legalstub$dynCall_*", "legalfunc$invoke_*"]
    with open(out_path, "w") as out:
        out.write("\n".join(names) + "\n")
    print("asyncify_path.py: %d of %d functions are on the way to the key wait" % (len(names), len(functions)))


main()
