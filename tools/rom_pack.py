#!/usr/bin/env python3
# rom_pack.py ROMDIR [--write]: places BASIC's source files into the stretches between the
# ROM's fixed addresses so that all of them fit (the image is nearly full). Each file is
# assembled out of the way to learn its size; a search then gives every file a stretch,
# keeping files where they are where it can. With --write, the INCLUDE lines of
# kelvane_rom.asm and basic/basic.asm are rewritten to that placement. Needs pasmo.
# A new BASIC file must be added to `movable` below. Files must not fall through into
# the next file (each ends in RET, JP, JR or data), since they may be moved apart.
import sys,re,subprocess,shutil,os
R=sys.argv[1]; write='--write' in sys.argv
K=R+'/kelvane_rom.asm'; B=R+'/basic/basic.asm'
movable=['b_usingn','b_usinge','b_usingf','b_fout','b_using','b_core','b_text','b_expr','b_fscale','b_float','b_fconst',
 'b_fpow','b_stmt','b_tape','b_fnum','b_fin','b_fmul','b_fmath','b_fseries','b_strspace','b_str','b_strfn','b_array',
 'b_data','b_trap','b_machine','b_lprint','b_trace','b_edit','b_auto','b_tapedata','b_fsnap']
# stretch ends: (file, guard address) -> the IF line before which movable files go
guards={0x0A9A:B,0x01C9:K,0x0458:K,0x06CC:K,0x0A7F:K,0x1A19:B,0x1B49:B,0x1BB3:B,0x1EA3:B,0x28A7:B,0x2FF0:B}
def strip(text):
    return re.sub(r'^\s*INCLUDE "(basic/)?(%s)\.asm".*\n'%'|'.join(movable),'',text,flags=re.M)
# 1. sizes: assemble all movable files at 4000h, the rest in place (guards off)
T='/tmp/pack'; shutil.rmtree(T,ignore_errors=True); shutil.copytree(R,T)
for f in [T+'/kelvane_rom.asm',T+'/basic/basic.asm']:
    s=strip(open(f).read()); s=re.sub(r'^(\s*)\.ERROR.*$',r'\1; off',s,flags=re.M); open(f,'w').write(s)
with open(T+'/w.asm','w') as w:
    w.write('        INCLUDE "kelvane_rom.asm"\n        ORG 4000h\n')
    for m in movable: w.write(f'        INCLUDE "{m}.asm"\nPK_END_{m} EQU $\n')
subprocess.run(f'cd {T} && pasmo --alocal -I . -I basic -d --bin w.asm x.bin x.sym > x.lst',shell=True)
errs=[l for l in open(T+'/x.lst') if l.startswith('ERROR')]
if errs: print(''.join(errs[:4])); sys.exit(1)
sym={}
for l in open(T+'/x.sym'):
    m=re.match(r'(\S+)\s+EQU\s+0?([0-9A-F]+)H',l)
    if m: sym[m.group(1)]=int(m.group(2),16)
size={}; prev=0x4000
for m in movable: size[m]=sym['PK_END_'+m]-prev; prev=sym['PK_END_'+m]
# fixed content end per stretch: highest byte below the guard assembled in the stripped build
pins=sorted(guards)
used={}
starts={0x0A9A:0x0A7F,0x01C9:0x0066,0x0458:0x03E3,0x06CC:0x05D9,0x0A7F:0x06CC,0x1A19:0x0A9A,0x1B49:0x1A19,0x1BB3:0x1B49,0x1EA3:0x1BB3,0x28A7:0x1EA3,0x2FF0:0x28A7}
for line in open(T+'/x.lst'):
    m=re.match(r'([0-9A-F]{4}):([0-9A-F]+)',line)
    if not m: continue
    a=int(m.group(1),16); e=a+len(m.group(2))//2
    for g,s0 in starts.items():
        if s0<=a<g: used[g]=max(used.get(g,s0),e)
cap={g:g-used.get(g,starts[g]) for g in pins}
# current placement
cur={}
for f,g0 in [(K,None),(B,None)]:
    text=open(f).read(); pos=0
    for line in text.split('\n'):
        m=re.match(r'\s*INCLUDE "(?:basic/)?(\w+)\.asm"',line)
        if m and m.group(1) in movable: cur[m.group(1)]=None; pend=cur.setdefault('_pend',[]); pend.append(m.group(1))
        m=re.match(r'\s*IF \$ > 0?([0-9A-F]+)h',line)
        if m:
            g=int(m.group(1),16)
            for x in cur.pop('_pend',[]): cur[x]=g
# 2. search
items=sorted(movable,key=lambda m:-size[m])
left=dict(cap); place={}; failed=set()
print('sizes:',size,'\ntotal',sum(size.values()),'capacity',sum(cap.values()),{f'{g:04X}':c for g,c in cap.items()},flush=True)
import random
random.seed(1)
best=None
for it in range(300000):
    noise=0 if it==0 else random.random()*0.6
    order=sorted(movable,key=lambda m:-size[m]*(1+noise*random.random()))
    lf=dict(cap); pl={}
    okk=True
    for m in order:
        cand=[g for g in pins if lf[g]>=size[m]]
        if not cand: okk=False; break
        if cur.get(m) in cand and random.random()<0.7: g=cur[m]
        else: g=min(cand,key=lambda g:lf[g]) if random.random()<0.8 else random.choice(cand)
        lf[g]-=size[m]; pl[m]=g
    if okk:
        moves=sum(1 for m in movable if pl[m]!=cur.get(m))
        if best is None or moves<best[0]: best=(moves,pl,lf)
        if moves<=8 and it>2000: break
ok=best is not None
if ok: place=best[1]; left=best[2]
if not ok: print('DOES NOT FIT'); sys.exit(2)
for g in pins: print(f'{g:04X}: '+' '.join(m for m in movable if place[m]==g)+f'  free {left[g]}')
if write:
    for f in [K,B]:
        text=strip(open(f).read()); out=[]
        for line in text.split('\n'):
            m=re.match(r'(\s*)IF \$ > 0?([0-9A-F]+)h',line)
            if m and int(m.group(2),16) in guards and guards[int(m.group(2),16)]==f:
                mark=out.pop() if out and re.match(r'^B_FREE\d\s+EQU \$',out[-1]) else None
                for x in movable:
                    if place[x]==int(m.group(2),16): out.append('        INCLUDE "%s%s.asm"'%('basic/' if f==K else '',x))
                if mark: out.append(mark)
            out.append(line)
        open(f,'w').write('\n'.join(out))
