#!/usr/bin/env python3
# Draws the program's own pictures packaged under ":/assets/": the product's
# icon, the recycling mark, and the receipt footers' map pin and camera.
# Needs ImageMagick's "convert"; run from this folder: python3 draw_assets.py .
import math, subprocess, sys
out = sys.argv[1]
def run(args):
    subprocess.run(["convert"] + args, check=True)

# Product mark: a green rounded tile with a white "Q" ring whose tail is an arrow, the loop of reuse.
run(["-size", "300x300", "xc:none",
     "-fill", "#15803D", "-stroke", "none", "-draw", "roundrectangle 8,8 291,291 56,56",
     "-fill", "none", "-stroke", "white", "-strokewidth", "34",
     "-draw", "path 'M 214,196 A 78,78 0 1,0 150,228'",
     "-fill", "white", "-stroke", "none",
     "-draw", "polygon 182,170 250,248 206,254 176,212",
     "-draw", "circle 150,150 150,168",
     f"{out}/quarvex_icone.png"])

# Recycling mark: three arrows chasing round a circle.
cx, cy, r, half = 150, 150, 96, 16
cmds = ["-size", "300x300", "xc:none", "-fill", "#166534", "-stroke", "none"]
for k in range(3):
    a0 = -90 + k * 120 + 16
    a1 = -90 + k * 120 + 94
    steps = [math.radians(a0 + (a1 - a0) * i / 24) for i in range(25)]
    outer = [(cx + (r + half) * math.cos(a), cy + (r + half) * math.sin(a)) for a in steps]
    inner = [(cx + (r - half) * math.cos(a), cy + (r - half) * math.sin(a)) for a in reversed(steps)]
    body = " ".join(f"{x:.1f},{y:.1f}" for x, y in outer + inner)
    cmds += ["-draw", f"polygon {body}"]
    end = math.radians(a1)
    tip_a = end + math.radians(22)
    tip = (cx + r * math.cos(tip_a), cy + r * math.sin(tip_a))
    o = (cx + (r + 38) * math.cos(end), cy + (r + 38) * math.sin(end))
    i = (cx + (r - 38) * math.cos(end), cy + (r - 38) * math.sin(end))
    cmds += ["-draw", f"polygon {tip[0]:.1f},{tip[1]:.1f} {o[0]:.1f},{o[1]:.1f} {i[0]:.1f},{i[1]:.1f}"]
run(cmds + [f"{out}/reciclar_300x300.png"])

# Map pin: a drop with a round hole.
run(["-size", "200x280", "xc:none", "-fill", "#DC2626", "-stroke", "none",
     "-draw", "circle 100,96 100,10",
     "-draw", "polygon 26,140 174,140 100,270",
     "-fill", "white", "-draw", "circle 100,96 100,60",
     f"{out}/google_maps.png"])

# Camera outline: a body with the viewfinder on top, a round lens and the flash dot.
run(["-size", "300x240", "xc:none", "-fill", "none", "-stroke", "black", "-strokewidth", "18",
     "-draw", "roundrectangle 20,56 280,222 30,30",
     "-draw", "line 98,56 118,24", "-draw", "line 118,24 182,24", "-draw", "line 182,24 202,56",
     "-draw", "circle 150,140 150,92",
     "-fill", "black", "-stroke", "none", "-draw", "circle 238,92 238,80",
     f"{out}/instagram.png"])
