; The fast loader's bootstrap: the little the link loads through the
; monitor's loader to bring the fast loader in at the line's own speed.
; Started with G at boot, it sends what the fast loader's cells hold, twice
; (the host compares the two), takes the fast loader's bytes in their
; place and jumps to it. At the end the fast loader leaves through fetch,
; the host's bytes put the cells back as they were, and the jump at away
; goes where the host set it: the monitor's prompt. It uses the monitor's
; OUTCH and GETCH, which keep X; GETCH keeps all 8 bits of a character in
; CHAR.
;
; Assembled for ORG with LOADER and SIZE, the fast loader's place and
; length (1 to 255): 64tass -D ORG=$17C0 -D LOADER=$0100 -D SIZE=223.
; It must end before $17E7, where the monitor's own cells begin.

GETCH   = $1E5A
OUTCH   = $1EA0
CHAR    = $FE
TEMP    = $FC           ; the monitor's scratch cell: the passes to send

        * = ORG

boot    lda #2
        sta TEMP
pass    ldx #0
send    lda LOADER,x
        jsr OUTCH
        inx
        cpx #SIZE
        bne send
        dec TEMP
        bne pass
fetch   ldx #0
take    jsr GETCH
        lda CHAR
        sta LOADER,x
        inx
        cpx #SIZE
        bne take
away    jmp LOADER
