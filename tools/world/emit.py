"""Compact, readable JSON for templates: nodes one key per line, small values inline."""
import json, math

def r(v):
    if isinstance(v, float):
        v = round(v, 3)
        if v == int(v):
            return int(v)
        return v
    if isinstance(v, list):
        return [r(x) for x in v]
    if isinstance(v, dict):
        return {k: r(x) for k, x in v.items()}
    return v

def inline(v):
    return json.dumps(r(v), separators=(", ", ": "))

def node_lines(n, ind):
    pad = "  " * ind
    keys = [k for k in ["template", "name", "tag", "layer", "active", "position", "rotation", "scale", "components", "children"] if k in n]
    assert set(n.keys()) <= set(keys), n.keys()
    # a leaf without children fits on one line when short
    if "children" not in n:
        one = inline({k: n[k] for k in keys})
        if len(one) <= 160:
            return [pad + one]
    out = [pad + "{"]
    parts = []
    for k in keys:
        if k == "children":
            lines = [pad + '  "children": [']
            for i, c in enumerate(n[k]):
                cl = node_lines(c, ind + 2)
                if i < len(n[k]) - 1:
                    cl[-1] += ","
                lines += cl
            lines.append(pad + "  ]")
            parts.append(lines)
        elif k == "components":
            lines = [pad + '  "components": [']
            for i, c in enumerate(n[k]):
                lines.append(pad + "    " + inline(c) + ("," if i < len(n[k]) - 1 else ""))
            lines.append(pad + "  ]")
            parts.append(lines)
        else:
            parts.append([pad + "  " + json.dumps(k) + ": " + inline(n[k])])
    for i, p in enumerate(parts):
        if i < len(parts) - 1:
            p[-1] += ","
        out += p
    out.append(pad + "}")
    return out

def dump(n):
    return "\n".join(node_lines(n, 0)) + "\n"

def mesh_dump(vertices, triangles):
    lines = ["{", '  "vertices": [']
    for i, v in enumerate(vertices):
        lines.append("    " + inline([float(x) for x in v]) + ("," if i < len(vertices) - 1 else ""))
    lines.append("  ],")
    lines.append('  "triangles": [')
    for i in range(0, len(triangles), 3):
        lines.append("    " + ", ".join(str(t) for t in triangles[i:i+3]) + ("," if i + 3 < len(triangles) else ""))
    lines.append("  ]")
    lines.append("}")
    return "\n".join(lines) + "\n"
