; Points IRQV at the monitor's SAVE and stops with BRK, as users do.
IRQV    = $17FE
SAVE    = $1C00

        * = $0200
        lda #<SAVE
        sta IRQV
        lda #>SAVE
        sta IRQV+1
        ldx #$5A
        ldy #$A5
        lda #$42
        brk
        .byte 0
