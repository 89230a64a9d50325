"""The cast: each character's proportions, look and outfits (the first outfit is the default).

An outfit is a function (mesh, body) that adds the clothes' parts to the mesh.
"""
import people as P
from geom import srgb
from rig import Body

C = {k: srgb(v) for k, v in {
    'coral': '#e8505b', 'teal': '#1fa5a0', 'sun': '#f5b829', 'plum': '#7c3f98', 'black': '#2c2c36',
    'pink': '#f27ea9', 'grey': '#8d939c', 'lavender': '#b9a7e6', 'white': '#f4f3ee', 'cream': '#f6ecd2',
    'navy': '#23326e', 'red': '#d23a3a', 'slate': '#5d6572', 'green': '#4caf50', 'denim': '#3f6eb5',
    'sky': '#7cc0f0', 'babyblue': '#a8d4f5', 'rose': '#f7b6c8', 'orange': '#f28a30', 'charcoal': '#3a3d45',
    'khaki': '#c8b07a', 'blue': '#2f6fd6', 'brown': '#7b4a2a', 'mint': '#8fe0c0', 'lime': '#9ccc3c',
    'tan': '#d9a066', 'maroon': '#8c2f3c', 'yellow': '#f7d046', 'olive': '#6f7d3a', 'beige': '#e5d3b3',
}.items()}

HAIR = {k: srgb(v) for k, v in {
    'brown': '#5a3320', 'dark': '#2a1c16', 'chestnut': '#8a5230', 'blonde': '#e6b955', 'grey': '#b8b4ae',
    'black': '#1b1616', 'auburn': '#8e3b22', 'ginger': '#c76a2c',
}.items()}


def dress_outfit(color, hem=0.02, sleeve=0.35, belt=None, collar=None, flare=0.08):
    def f(m, b):
        P.dress(m, b, color, b.y['knee'] + hem * b.H, sleeve=sleeve, belt=belt, collar=collar, flare=flare)
    return f


def mother_outfits():
    def dress3(m, b):
        P.top(m, b, C['sun'], b.y['hipj'] + 0.02 * b.H, sleeve=0.0, collar=C['white'])
        P.skirt(m, b, C['sun'], b.y['knee'] + 0.0 * b.H, waist=b.y['spine'] + 0.02 * b.H, flare=0.1)

    def yoga(m, b):
        P.top(m, b, C['plum'], P.tucked(b, b.y['spine'] + 0.025 * b.H), sleeve=0.0, off=0.008)
        P.trousers(m, b, C['black'], length=0.93, off=0.006, waist=b.y['spine'] + 0.025 * b.H)

    def gym(m, b):
        P.top(m, b, C['pink'], P.tucked(b), sleeve=0.3)
        P.trousers(m, b, C['grey'], length=0.42, off=0.014)
        P.headband(m, b, C['white'])

    def night(m, b):
        P.top(m, b, C['lavender'], b.y['hipj'] + 0.02 * b.H, sleeve=0.5, collar=C['white'])
        P.skirt(m, b, C['lavender'], b.y['ankle'] + 0.09 * b.H, waist=b.y['spine'] + 0.02 * b.H, flare=0.11)

    return [('motherdress1', dress_outfit(C['coral'], belt=C['white'])),
            ('motherdress2', dress_outfit(C['teal'], sleeve=0.5, collar=C['white'], hem=0.0)),
            ('motherdress3', dress3),
            ('yoga', yoga), ('gym', gym), ('nightdress', night)]


def child_outfits(boy):
    def home(m, b):
        if boy:
            P.top(m, b, C['green'], P.tucked(b), sleeve=0.4, collar=C['lime'])
            P.trousers(m, b, C['denim'], length=0.95)
        else:
            P.top(m, b, C['pink'], P.tucked(b, b.y['spine'] + 0.01 * b.H), sleeve=0.4, collar=C['white'])
            P.skirt(m, b, C['denim'], b.y['knee'] + 0.06 * b.H, waist=b.y['spine'] + 0.01 * b.H, flare=0.05)

    def school(m, b):
        P.top(m, b, C['white'], P.tucked(b), sleeve=0.9, collar=C['white'])
        P.jacket(m, b, C['navy'], C['white'], hem=b.y['hipj'] - 0.01 * b.H, off=0.02, sleeve=0.92, lapel=C['yellow'])
        P.tie(m, b, C['red'])
        if boy:
            P.trousers(m, b, C['grey'], length=0.95)
        else:
            P.skirt(m, b, C['grey'], b.y['knee'] + 0.03 * b.H, waist=b.y['spine'] + 0.005 * b.H, flare=0.06, pleats=True)
            P.socks(m, b, C['white'], up=0.75)

    def pyjamas(m, b):
        a, c = (C['sky'], C['white']) if boy else (C['rose'], C['white'])
        pat = P.stripes(a, c, period=0.035)
        P.top(m, b, pat, P.tucked(b), sleeve=0.95, collar=a)
        P.trousers(m, b, pat, length=0.97, off=0.014)

    if boy:
        return [('boyclothe1', home), ('boycloth2', school), ('pyjamas', pyjamas)]
    return [('girlcloth1', home), ('girlcloth2', school), ('pyjamas', pyjamas)]


def husband_outfits():
    def home(m, b):
        P.top(m, b, C['orange'], P.tucked(b), sleeve=0.4, collar=C['cream'])
        P.trousers(m, b, C['denim'], length=0.97)

    def office(m, b):
        P.top(m, b, C['white'], P.tucked(b), sleeve=0.95, collar=C['white'])
        P.jacket(m, b, C['charcoal'], C['white'], hem=b.y['hipj'] - 0.03 * b.H, sleeve=0.95)
        P.tie(m, b, C['blue'])
        P.trousers(m, b, C['charcoal'], length=0.98)
    return [('home', home), ('office', office)]


def plumber_outfits():
    def overalls(m, b):
        P.overalls(m, b, C['blue'], C['red'])
        P.cap(m, b, C['red'], brim=C['red'])
    return [('overalls', overalls)]


def single(fn):
    return [('default', fn)]


def shopkeeper(m, b):
    P.top(m, b, C['red'], P.tucked(b), sleeve=0.45, collar=C['white'])
    P.trousers(m, b, C['black'], length=0.97)
    P.apron(m, b, C['cream'], strap=C['cream'])
    P.cap(m, b, C['red'], brim=C['white'])


def teacher(m, b):
    P.top(m, b, C['white'], P.tucked(b, b.y['spine'] + 0.01 * b.H), sleeve=0.9, collar=C['white'])
    P.jacket(m, b, C['olive'], C['white'], hem=b.y['hipj'] - 0.01 * b.H, off=0.022, sleeve=0.93)
    P.skirt(m, b, C['maroon'], b.y['knee'] - 0.03 * b.H, waist=b.y['spine'] + 0.01 * b.H, flare=0.05)


def gymgoer(m, b):
    P.top(m, b, C['lime'], P.tucked(b), sleeve=0.0)
    P.trousers(m, b, C['navy'], length=0.42, off=0.014)
    P.headband(m, b, C['red'])


def driver(m, b):
    P.top(m, b, C['white'], P.tucked(b), sleeve=0.9)
    P.jacket(m, b, C['brown'], C['white'], hem=b.y['hipj'] - 0.02 * b.H, sleeve=0.95)
    P.trousers(m, b, C['khaki'], length=0.98)
    P.cap(m, b, C['slate'], brim=C['slate'])


CAST = {
    'mother': dict(body=lambda: Body(1.68, 'adult', female=True),
                   look=dict(skin='light', hair=HAIR['brown'], hair_style='long', brows=HAIR['brown'], lips=True,
                             blush=True, shoes=srgb('#c23848'), soles=srgb('#f3ece0')),
                   outfits=mother_outfits),
    'husband': dict(body=lambda: Body(1.80, 'adult', build=1.0),
                    look=dict(skin='fair', hair=HAIR['dark'], hair_style='short', brows=HAIR['dark'], brow_tilt=-3.0,
                              shoes=srgb('#5a3a28'), soles=srgb('#3a2a20')),
                    outfits=husband_outfits),
    'son': dict(body=lambda: Body(1.18, 'child'),
                look=dict(skin='light', hair=HAIR['chestnut'], hair_style='spiky', brows=HAIR['chestnut'], blush=True,
                          shoes=srgb('#2f6fd6'), soles=srgb('#f4f3ee')),
                outfits=lambda: child_outfits(True)),
    'daughter': dict(body=lambda: Body(1.14, 'child', female=True),
                     look=dict(skin='light', hair=HAIR['blonde'], hair_style='pigtails', brows=HAIR['chestnut'], blush=True,
                               lips=True, tie=srgb('#e0457b'), shoes=srgb('#e0457b'), soles=srgb('#f4f3ee')),
                     outfits=lambda: child_outfits(False)),
    'plumber': dict(body=lambda: Body(1.72, 'adult', build=1.08, belly=0.03),
                    look=dict(skin='tan', hair=HAIR['black'], hair_style='buzz', brows=HAIR['black'], moustache=True,
                              brow_tilt=-4.0, shoes=srgb('#4a3020'), soles=srgb('#2a2020')),
                    outfits=plumber_outfits),
    'shopkeeper': dict(body=lambda: Body(1.66, 'adult', female=True),
                       look=dict(skin='brown', hair=HAIR['black'], hair_style='ponytail', brows=HAIR['black'], lips=True,
                                 tie=srgb('#f4f3ee'), shoes=srgb('#2c2c36')),
                       outfits=lambda: single(shopkeeper)),
    'teacher': dict(body=lambda: Body(1.70, 'adult', female=True),
                    look=dict(skin='fair', hair=HAIR['grey'], hair_style='bun', brows=HAIR['grey'], lips=True,
                              glasses=srgb('#3a2a6a'), shoes=srgb('#6a3a2a')),
                    outfits=lambda: single(teacher)),
    'gymgoer': dict(body=lambda: Body(1.78, 'adult', build=1.06),
                    look=dict(skin='dark', hair=HAIR['black'], hair_style='buzz', brows=HAIR['black'],
                              shoes=srgb('#f4f3ee'), soles=srgb('#e8505b')),
                    outfits=lambda: single(gymgoer)),
    'driver': dict(body=lambda: Body(1.75, 'adult'),
                   look=dict(skin='fair', hair=HAIR['auburn'], hair_style='buzz', brows=HAIR['auburn'], moustache=True,
                             shoes=srgb('#2c2c36')),
                   outfits=lambda: single(driver)),
}

IDS = list(CAST)
