; Decimal mode: 1234 + 8766, 1000 - 1, and a count of 150 in BCD.
        * = $0400
        sed
        clc
        lda #$34
        adc #$66
        sta $10
        lda #$12
        adc #$87
        sta $11
        lda #0
        rol a
        sta $12         ; the carry out of 10000
        sec
        lda #$00
        sbc #$01
        sta $13
        lda #$10
        sbc #$00
        sta $14
        lda #0
        sta $15
        sta $16
        ldx #150
count   clc
        lda $15
        adc #1
        sta $15
        lda $16
        adc #0
        sta $16
        dex
        bne count
        cld
done    jmp done
